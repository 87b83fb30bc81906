# The Debian package, made by `cpack -G DEB` in the build folder: everything `cmake --install`
# puts in place, under /usr. Its library dependencies come from dpkg-shlibdeps, which reads
# them off the installed binary, so they always match the libraries it was built against.
set(CPACK_PACKAGE_NAME zendarc)
set(CPACK_PACKAGE_VENDOR Zendarc)
set(CPACK_PACKAGE_CONTACT "Zendarc <beheer@zendarc.nl>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://zendarc.nl/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Playback and archiving station for a broadcast logger's recordings")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zendarc finds the hourly recordings of a radio station's logger by date and\n"
    "hour, plays them in a waveform editor, exports a recording or a selected part,\n"
    "and writes recordings and other audio files to an audio CD through libburn.\n"
    "Its user interface is in Dutch.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: Qt's own Dutch texts and the
# platform plugin for Wayland sessions (X11 and XWayland work without it).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")

include(CPack)
