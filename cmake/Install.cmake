# Installation into a prefix (/usr/local by default, DESTDIR honoured): the client, the recorder
# simulator, the desktop entry, the icons, the AppStream metainfo, the sample logos and the
# copyright.
include(GNUInstallDirs)

set(TAVORIN_APP_ID org.tavorin.Tavorin)
set(TAVORIN_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tavorin)

target_compile_definitions(tavorin PRIVATE TAVORIN_VERSION="${PROJECT_VERSION}")

# The program finds its data relative to itself, so an unpacked package works where it lies.
file(RELATIVE_PATH TAVORIN_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${TAVORIN_DATA_DIR})
target_compile_definitions(tavorin_platform PRIVATE TAVORIN_DATA_FROM_BIN="${TAVORIN_DATA_FROM_BIN}")

# The icon, drawn by the skin generator at the sizes desktops ask for.
set(TAVORIN_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TAVORIN_ICONS)
foreach(size 48 128 256)
    list(APPEND TAVORIN_ICONS ${TAVORIN_ICON_DIR}/hicolor/${size}x${size}/apps/${TAVORIN_APP_ID}.png)
endforeach()
list(APPEND TAVORIN_ICONS ${TAVORIN_ICON_DIR}/hicolor/scalable/apps/${TAVORIN_APP_ID}.svg)
add_custom_command(
    OUTPUT ${TAVORIN_ICONS}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:skingen> --icons ${TAVORIN_ICON_DIR} ${TAVORIN_APP_ID}
    DEPENDS skingen
    COMMENT "Drawing the icons"
    VERBATIM)
add_custom_target(tavorin_icons ALL DEPENDS ${TAVORIN_ICONS})

configure_file(${PROJECT_SOURCE_DIR}/data/${TAVORIN_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TAVORIN_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tavorin tavorin-dvrsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/${TAVORIN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${TAVORIN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TAVORIN_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/logo/slogo.bmp ${CMAKE_BINARY_DIR}/logo/blogo.bmp
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tavorin/logo)
# Where a Debian system looks for a package's copyright, under the package's name.
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tavorin)
