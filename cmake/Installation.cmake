# Installation nach GNU-Ordnern: Programme in bin, mitgelieferte Daten in share/kamvero, dazu Desktop-Eintrag,
# Symbole, AppStream-Metadaten und die Handbuchseite von kamvero-cli.
# Die Programme finden share/kamvero über den relativen Weg von bin aus (TVelmoraPfade::GetDatenDir).

install(TARGETS kamvero kamvero-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(KAMVERO_DATEN_ZIEL ${CMAKE_INSTALL_DATADIR}/kamvero)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/Konfig ${CMAKE_SOURCE_DIR}/data/Report ${CMAKE_SOURCE_DIR}/data/DBUpdates
        DESTINATION ${KAMVERO_DATEN_ZIEL})
install(FILES ${CMAKE_SOURCE_DIR}/data/DB.sql DESTINATION ${KAMVERO_DATEN_ZIEL})

# Desktop-Eintrag, Symbole (SVG und die mit scripts/symbole.sh erzeugten PNGs), AppStream-Metadaten.
set(KAMVERO_DESKTOP_ID de.velmora.kamvero)
set(_desktop ${CMAKE_SOURCE_DIR}/data/desktop)
configure_file(${_desktop}/${KAMVERO_DESKTOP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${KAMVERO_DESKTOP_ID}.metainfo.xml @ONLY)
install(FILES ${_desktop}/${KAMVERO_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${KAMVERO_DESKTOP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_desktop}/${KAMVERO_DESKTOP_ID}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${_desktop}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons FILES_MATCHING PATTERN "*.png")

# Handbuchseite: kamvero-cli schreibt sie nach jedem Bau aus denselben Hilfetexten wie --help.
set(KAMVERO_MANPAGE ${CMAKE_BINARY_DIR}/man/kamvero-cli.1)
add_custom_command(OUTPUT ${KAMVERO_MANPAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:kamvero-cli> --man ${KAMVERO_MANPAGE}
    DEPENDS kamvero-cli
    COMMENT "Handbuchseite kamvero-cli.1 erzeugen"
    VERBATIM)
add_custom_target(kamvero_handbuch ALL DEPENDS ${KAMVERO_MANPAGE})
install(FILES ${KAMVERO_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Weg von bin zu share/kamvero, fest in das Programm eingebaut.
file(RELATIVE_PATH KAMVERO_DATEN_RELATIV ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kamvero)
target_compile_definitions(kamvero_config PRIVATE KAMVERO_DATEN_RELATIV="${KAMVERO_DATEN_RELATIV}")
target_compile_definitions(kamvero-cli PRIVATE KAMVERO_VERSION="${PROJECT_VERSION}"
                                               KAMVERO_RELEASE_DATUM="${KAMVERO_RELEASE_DATUM}")
