# `cpack -G DEB` in a build folder: the Debian package of what `cmake --install` puts in place
# (the program, its sound library, the launcher and the desktop files; no tests, benchmarks or
# fuzzers). scripts/package.sh configures a release build for it.
set(CPACK_PACKAGE_NAME tonvaro)
set(CPACK_PACKAGE_VENDOR "Tonvaro")
set(CPACK_PACKAGE_CONTACT "Tonvaro <tonvaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Musikspieler, der Titellisten in Rotation abspielt")
set(CPACK_PACKAGE_DESCRIPTION
    "Tonvaro spielt eine Titelliste ohne Ende ab: Der nächste Titel wird zufällig
unter den Titeln gezogen, die in der Rotation weit genug vorne stehen, und ein eben
gespielter Titel kommt erst nach einer Weile wieder an die Reihe.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program and the sound library link come from dpkg-shlibdeps; what they load
# at run time is named here: Qt's X11 and Wayland platform plugins, the browser launcher.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, xdg-utils")
# The fixed layouts are drawn for Arial's metrics, which Liberation Sans has.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")

include(CPack)
