#!/usr/bin/env bash
# Rechnet das Programmsymbol data/desktop/de.velmora.kamvero.svg in die PNG-Größen des hicolor-Themas um
# (data/desktop/icons/hicolor/NxN/apps/). Nach jeder Änderung der SVG-Datei ausführen und die PNGs einchecken.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || { echo "rsvg-convert fehlt (Debian-Paket librsvg2-bin)." >&2; exit 1; }
SVG=data/desktop/de.velmora.kamvero.svg
for n in 16 24 32 48 64 128 256; do
    ziel="data/desktop/icons/hicolor/${n}x${n}/apps"
    mkdir -p "$ziel"
    rsvg-convert -w "$n" -h "$n" "$SVG" -o "$ziel/de.velmora.kamvero.png"
done
echo "Symbole in data/desktop/icons/hicolor/ erneuert."
