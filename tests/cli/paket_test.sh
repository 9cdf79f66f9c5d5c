#!/usr/bin/env bash
# Baut das Debian-Paket mit scripts/paket.sh und prüft Abhängigkeiten und Inhalt. Der Bau dauert; er läuft
# nur mit KAMVERO_PAKET=1 (sonst übersprungen, Rückgabe 77).
set -euo pipefail
if [ "${KAMVERO_PAKET:-}" != 1 ]; then
    echo "Paketbau übersprungen: KAMVERO_PAKET=1 schaltet ihn ein."
    exit 77
fi
QUELLE="$1"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
"$QUELLE/scripts/paket.sh" "$TMP" >/dev/null
DEB="$(ls "$TMP"/kamvero_*.deb)"
fehler=0
abh="$(dpkg-deb -f "$DEB" Depends)"
for p in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6printsupport6 libqt6sql6-ibase \
    libfbclient2 firebird3.0-server-core libzip4; do
    grep -Eq "(^|, )$p( |,|$)" <<<"$abh" || { echo "Abhängigkeit fehlt: $p"; fehler=1; }
done
inhalt="$(dpkg-deb -c "$DEB" | awk '{print $6}')"
for d in ./usr/bin/kamvero ./usr/bin/kamvero-cli ./usr/share/kamvero/DB.sql ./usr/share/kamvero/Konfig/Bedarf.ini \
    ./usr/share/applications/de.velmora.kamvero.desktop ./usr/share/metainfo/de.velmora.kamvero.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/de.velmora.kamvero.svg ./usr/share/man/man1/kamvero-cli.1; do
    grep -qxF "$d" <<<"$inhalt" || { echo "Datei fehlt im Paket: $d"; fehler=1; }
done
if grep -q '^./usr/bin/test_' <<<"$inhalt"; then echo "Testprogramme im Paket"; fehler=1; fi
[ "$fehler" = 0 ] && echo "Paket in Ordnung: $(basename "$DEB")"
exit "$fehler"
