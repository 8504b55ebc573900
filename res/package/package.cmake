# The Debian package kivora_<version>_<arch>.deb: everything the installation holds, under
# /usr, with the shared libraries' packages found by dpkg-shlibdeps and the packages the
# program needs at run time without linking them declared (Japanese fonts, Qt's own texts in
# Japanese, the certificates of the HTTPS client, OpenSSL 3, which the programs open when the
# network first starts, and libcurl, which they open when a download needs it: 7.85 or later,
# for the protocol lists by name).

# The version and its day are the program's own ("Kivora 3.74 2026/10/31").
file(STRINGS ${CMAKE_SOURCE_DIR}/src/platform/program_version.h KIVORA_VERSION_LINE REGEX "PROGRAM_VERSION")
if(NOT KIVORA_VERSION_LINE MATCHES "Kivora ([0-9.]+) ([0-9]+)/([0-9]+)/([0-9]+)")
  message(FATAL_ERROR "no version in src/platform/program_version.h")
endif()
set(KIVORA_VERSION ${CMAKE_MATCH_1})
set(KIVORA_RELEASE_DAY "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
set(KIVORA_MAINTAINER "Kivora developers <info@kivora.jp>")

# The package's documents: the README, the copyright and a changelog (a Debian package has both).
execute_process(COMMAND env LC_ALL=C TZ=Asia/Tokyo date -R -d ${KIVORA_RELEASE_DAY}
                OUTPUT_VARIABLE KIVORA_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
execute_process(COMMAND gzip -n -9 -f ${CMAKE_BINARY_DIR}/package/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kivora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivora)
set(CPACK_PACKAGE_VERSION ${KIVORA_VERSION})
set(CPACK_PACKAGE_VENDOR "Kivora developers")
set(CPACK_PACKAGE_CONTACT "${KIVORA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stock charts of the Japanese market from a local price database")
set(CPACK_PACKAGE_DESCRIPTION "Kivora keeps a local database of the daily prices of the stocks listed in
Japan, refreshes it from public finance pages every trading day and shows each
stock as a candlestick chart with moving averages, volume, margin balances and
technical indicators. Its user interface is Japanese.
.
The package holds the chart program, the data tools (vurndb, dbseed,
make_sample_data), the launcher kivora, which keeps the data in
~/.local/share/kivora, and systemd user units for the daily update with the
program closed (systemctl --user enable --now kivora-today.timer).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://kivora.jp/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n, ca-certificates, libssl3 (>= 3.0.0), libcurl4 (>= 7.85.0)")
# Wayland sessions get native windows with Qt's Wayland plugin (without it, through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
