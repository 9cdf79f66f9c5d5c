# Debian-Paket mit cpack (scripts/paket.sh). dpkg-shlibdeps leitet die Abhängigkeiten von den gelinkten
# Bibliotheken ab (libqt6core6, libqt6gui6, libqt6widgets6, libqt6sql6, libqt6printsupport6, libfbclient2,
# libzip4 mit Mindestversion); dazu kommt, was erst zur Laufzeit geladen wird.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kamvero)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Düngebedarf ermitteln, Düngung planen und dokumentieren")
set(CPACK_PACKAGE_DESCRIPTION
    "Kamvero ermittelt für einen landwirtschaftlichen Betrieb den Düngebedarf jedes Schlags für ein Düngejahr, plant und dokumentiert die Düngung und prüft die Grenze von 170 kg N je Hektar. Enthält das Programm kamvero und das Kommandozeilenwerkzeug kamvero-cli.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kamvero-Entwicklung <kamvero@velmora.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Zur Laufzeit geladen: der Firebird-Treiber von Qt SQL (QIBASE) und die eingebettete Firebird-Engine
# (libEngine12.so) für die lokale Datenbankdatei.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-ibase, firebird3.0-server-core")
# Weitere Plattform-Plugins und eine Schrift für die PDF-Ausgabe ohne Bildschirm.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-dejavu-core")
include(CPack)
