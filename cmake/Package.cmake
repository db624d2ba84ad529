# The Debian package: `cpack` in the build folder writes tavorin_<version>_<arch>.deb there.
# Library dependencies come from dpkg-shlibdeps; the fonts the skins are drawn with are declared.
# Packaging builds only what it installs, not the test suites: build those targets first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tavorin)
set(CPACK_PACKAGE_VENDOR "Tavorin developers")
set(CPACK_PACKAGE_CONTACT "Tavorin maintainers <maintainers@tavorin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client for a networked four-channel video recorder")
set(CPACK_PACKAGE_DESCRIPTION "Tavorin connects to a networked four-channel digital video \
recorder, shows its cameras live, steers pan/tilt/zoom cameras and plays back, saves, prints and \
records the recordings. The recorder simulator tavorin-dvrsim is included for installers and \
trainers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-dejavu-core")
include(CPack)
