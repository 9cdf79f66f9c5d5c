#!/usr/bin/env bash
# Bilder der Auswertungen für die README: legt in einem temporären HOME den Beispielbetrieb an, druckt das
# Schlagblatt eines Schlags und das Nährstoffdiagramm mit kamvero-cli als PDF und wandelt je die erste Seite
# mit pdftoppm in docs/schlagblatt.png und docs/diagramm.png (oder in den als erstes Argument genannten Ordner).
# KAMVERO_BIN=<Ordner> nimmt ein fertiges kamvero-cli statt build/bin (fehlt es, wird gebaut);
# SCHLAG=<SCHLAG_ID> wählt den Schlag des Schlagblatts (Vorgabe 3).
set -euo pipefail
cd "$(dirname "$0")/.."
ZIEL="${1:-docs}"
BIN="${KAMVERO_BIN:-build/bin}"
SCHLAG="${SCHLAG:-3}"

if ! command -v pdftoppm >/dev/null; then
    scripts/abhaengigkeiten.sh
fi
if [ ! -x "$BIN/kamvero-cli" ]; then
    scripts/bauen.sh
    BIN=build/bin
fi
BIN="$(cd "$BIN" && pwd)"
mkdir -p "$ZIEL"
ZIEL="$(cd "$ZIEL" && pwd)"

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
export HOME="$TMP/home" XDG_CONFIG_HOME="$TMP/home/.config" XDG_DATA_HOME="$TMP/home/.local/share"
export XDG_CACHE_HOME="$TMP/home/.cache" XDG_RUNTIME_DIR="$TMP/laufzeit" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

AUSGABE="$("$BIN/kamvero-cli" beispielbetrieb)"
echo "$AUSGABE"
JAHR="$(echo "$AUSGABE" | sed -n 's/.*Düngejahr ab [0-9][0-9]\.[0-9][0-9]\.\([0-9]\{4\}\).*/\1/p')"
WJVON="${JAHR}0101"

"$BIN/kamvero-cli" auswertung 276000000001 "$WJVON" Schlag.lst "$TMP/schlagblatt.pdf" --schlag "$SCHLAG"
"$BIN/kamvero-cli" auswertung 276000000001 "$WJVON" Diagramm.lst "$TMP/diagramm.pdf"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$TMP/schlagblatt.pdf" "$ZIEL/schlagblatt"
pdftoppm -png -r 80 -f 1 -l 1 -singlefile "$TMP/diagramm.pdf" "$ZIEL/diagramm"
echo "Bilder geschrieben: $ZIEL/schlagblatt.png $ZIEL/diagramm.png"
