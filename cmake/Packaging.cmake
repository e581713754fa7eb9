# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in a build directory gives
# qzc_<version>_<arch>.deb with what `cmake --install` lays out under /usr.

set(CPACK_PACKAGE_NAME qzc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "QZ calculator")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator for a patience laid out as one chain of cards")
set(CPACK_PACKAGE_DESCRIPTION
    "The chain is folded by a fixed rule: wherever the two neighbours of a card\n\
share a suit or a rank, the left one is removed; a chain that folds down to\n\
two cards converges. The calculator draws random chains that fit a task\n\
composed on a grid of card keys, keeps the converged ones and analyses each:\n\
the fold trace, transits and L(F), four hexagrams with their balance and\n\
weights. Results can be filtered, logged and saved.\n\
.\n\
The package holds the windowed program qzc, with a desktop menu entry, and\n\
the batch runner qzc-batch for long unattended runs on all cores.")
set(CPACK_PACKAGE_CONTACT "QZ calculator maintainers <maintainers@qzc.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # Windows: `cpack` gives an NSIS installer (with NSIS's makensis on PATH) and
  # a ZIP of the same files. A windowed build first lays Qt's DLLs and plugins
  # beside qzc.exe at install time, with Qt's windeployqt.
  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_PACKAGE_INSTALL_DIRECTORY "QZ calculator")
  set(CPACK_NSIS_PACKAGE_NAME "QZ calculator ${PROJECT_VERSION}")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  if(TARGET qzc)
    qt_generate_deploy_app_script(TARGET qzc OUTPUT_SCRIPT qz_deploy_script NO_UNSUPPORTED_PLATFORM_ERROR)
    install(SCRIPT ${qz_deploy_script})
  endif()
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The programs go to /usr/bin, not /usr/games, so the section is not "games".
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The results database's SQL drops columns (ALTER TABLE ... DROP COLUMN),
# which SQLite has since 3.35; the symbols dpkg-shlibdeps sees ask for less.
set(qz_sqlite "libsqlite3-0 (>= 3.35)")
# The Qt 6 runtime packages and the C++ library, as the binaries need them.
find_program(QZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QZ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # dpkg-shlibdeps adds the lower SQLite bound the symbols ask for; the stricter one holds.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${qz_sqlite}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, ${qz_sqlite}")
  if(QZ_GUI)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libqt6core6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6widgets6 (>= 6.2), libqt6svg6 (>= 6.2)")
  endif()
endif()

# The shell to query the results database, GNU parallel and rsync to spread a
# run over several machines (user guide, "Many machines"), and Qt's own
# translations, which the window loads for the texts of Qt's dialogs if they
# are there (no library links them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sqlite3, parallel, rsync")
if(QZ_GUI)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", qt6-translations-l10n")
endif()

# The staged files made as Debian's tools would leave them: binaries without
# the compiler's .comment and .note sections (CPack's own strip keeps them).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)

include(CPack)
