#!/usr/bin/env bash
# Baut das Debian-Paket kamvero_<Version>_<Architektur>.deb: eigener Bauordner (Release), nur die Programme
# und die Handbuchseite, dann cpack. Das Paket landet im als erstes Argument genannten Ordner (Vorgabe: der
# Wurzelordner des Projekts). KAMVERO_PAKET_BAU=<Ordner> wählt einen anderen Bauordner (Vorgabe build-paket).
set -euo pipefail
cd "$(dirname "$0")/.."
ZIEL="$(mkdir -p "${1:-.}" && cd "${1:-.}" && pwd)"
BAU="${KAMVERO_PAKET_BAU:-build-paket}"

command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null || scripts/abhaengigkeiten.sh
# Die Installation hängt nicht am Bau aller Ziele: Tests und Messprogramme gehören nicht ins Paket.
cmake -S . -B "$BAU" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAMVERO_BENCH=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$BAU" --parallel "$(nproc)" --target kamvero kamvero-cli kamvero_handbuch
(cd "$BAU" && cpack -G DEB -B "$ZIEL" >/dev/null)
rm -rf "$ZIEL/_CPack_Packages"
ls "$ZIEL"/kamvero_*.deb
