# `cmake --install`: Korvi and everything it starts or loads go into one program folder, as in the build
# tree, so the program finds its siblings and resources beside it; a launcher link, a desktop entry and
# the icon make it a desktop program. Its data then lives under $XDG_DATA_HOME/Korvi (~/.local/share/Korvi)
# unless a file named "portable" in the program folder asks for the data beside the program.
include(GNUInstallDirs)
set(KORVI_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/korvi)

install(TARGETS Korvi zodrel vemba movari hevlo
    RUNTIME DESTINATION ${KORVI_INSTALL_DIR})
install(TARGETS OlvarClient Cumora dorna sarnic lumba tovrin talpin dhnetsdk dhplay hcdorna playctrl ferrow
    LIBRARY DESTINATION ${KORVI_INSTALL_DIR})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/skin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/sound
    DESTINATION ${KORVI_INSTALL_DIR})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/translations DESTINATION ${KORVI_INSTALL_DIR} OPTIONAL)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/version.txt DESTINATION ${KORVI_INSTALL_DIR})

file(RELATIVE_PATH KORVI_LAUNCHER_TARGET /${CMAKE_INSTALL_BINDIR} /${KORVI_INSTALL_DIR}/Korvi)
install(CODE "
    set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bindir}\")
    file(CREATE_LINK \"${KORVI_LAUNCHER_TARGET}\" \"\${bindir}/korvi\" SYMBOLIC)
    message(STATUS \"Installing: \${bindir}/korvi -> ${KORVI_LAUNCHER_TARGET}\")")
install(FILES ${PROJECT_SOURCE_DIR}/client/resources/korvi.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/skin/default/icons/korvi.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
foreach(size 128 256)
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/skin/default/icons/korvi-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME korvi.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/client/resources/korvi.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/client/resources/net.olvar.Korvi.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/korvi)
