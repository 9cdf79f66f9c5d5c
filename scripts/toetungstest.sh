#!/usr/bin/env bash
# Tötungstest: kamvero-cli wird ANZAHL-mal je Vorgang (erster Start, Rücksicherung, Folgejahr anlegen,
# Beispielbetrieb, alle Betriebe sichern) zu einem zufälligen Zeitpunkt mit SIGKILL beendet; danach muss die
# Datenbank die Prüfung von gfix bestehen und ganz den alten oder ganz den neuen Stand halten.
# Aufruf: scripts/toetungstest.sh [ANZAHL]   (Vorgabe 20; die CI läuft mit 2 je Vorgang)
# Wiederholen eines Laufs: KAMVERO_TOETUNG_SAAT=<Saat aus der Fehlermeldung> scripts/toetungstest.sh
set -euo pipefail
cd "$(dirname "$0")/.."
ANZAHL="${1:-20}"
if ! [[ "$ANZAHL" =~ ^[1-9][0-9]*$ ]]; then
    echo "ANZAHL muss eine positive ganze Zahl sein: $ANZAHL" >&2
    exit 2
fi
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build --target test_cli kamvero-cli
KAMVERO_TOETUNGEN="$ANZAHL" build/bin/test_cli --gtest_filter='Toetung.*'
