#!/usr/bin/env bash
# Installiert fehlende Debian-Pakete für Bau, Tests und Betrieb; mit Argumenten nur die genannten Pakete
# (etwa clang für scripts/fuzz.sh).
set -euo pipefail
PAKETE=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev libqt6sql6-ibase qt6-qpa-plugins qt6-translations-l10n
    firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev
    libzip-dev zip unzip libgdal-dev
    libgtest-dev googletest libbenchmark-dev
    libkainjow-mustache-dev poppler-utils
    fonts-dejavu-core xvfb xauth x11-utils xdotool imagemagick
    appstream desktop-file-utils groff-base librsvg2-bin
)
[ $# -gt 0 ] && PAKETE=("$@")
FEHLT=()
for p in "${PAKETE[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || FEHLT+=("$p")
done
if [ ${#FEHLT[@]} -gt 0 ]; then
    echo "Installiere: ${FEHLT[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${FEHLT[@]}"
fi
