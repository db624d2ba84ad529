# Installation into a prefix (/usr/local by default, DESTDIR honoured): the programs, the
# desktop entry, icons, AppStream metainfo and the sample logos.
include(GNUInstallDirs)

set(TAVORIN_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tavorin)
# The program finds its data relative to itself, so an unpacked package works where it lies.
file(RELATIVE_PATH TAVORIN_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR} ${TAVORIN_DATA_DIR})
target_compile_definitions(tavorin_platform PRIVATE TAVORIN_DATA_FROM_BIN="${TAVORIN_DATA_FROM_BIN}"
                           TAVORIN_INSTALLED_DATA_DIR="${TAVORIN_DATA_DIR}")
