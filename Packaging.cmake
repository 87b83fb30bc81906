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

# The documents every Debian package carries: its copyright in the machine-readable format,
# and the changelog of the package's versions, compressed as dpkg and lintian expect. The
# package has a Debian revision, so the changelog is named as a non-native package's is.
set(ZENDARC_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
execute_process(COMMAND date -u -R -d "${ZENDARC_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE ZENDARC_PACKAGE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.Debian)
configure_file(data/changelog.Debian.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND ${GZIP} -9 -n -k -f ${changelog}
  DEPENDS ${changelog}
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(zendarc_changelog ALL DEPENDS ${changelog}.gz)
install(FILES data/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zendarc)
# What lintian reports that does not apply to this package, each with its reason.
install(FILES data/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
  RENAME zendarc)

include(CPack)
