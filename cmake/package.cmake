# Installing and packaging: `make package` (the CMake target "package").
#
#   Linux: a Debian package quibex_<version>_<arch>.deb holding the program
#   where XScreenSaver looks for its display programs, a quibex command, the
#   XScreenSaver settings page, the man page and a desktop entry for the
#   settings dialog; its dependencies come from the binary (dpkg-shlibdeps)
#   and the fonts the dialogs and the system-information page draw with.
#
#   Windows: quibex-<version>-windows.zip holding quibex.scr and a short
#   text on installing it.
set(CPACK_PACKAGE_NAME quibex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quibex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver that plays effects over a picture of the desktop")
set(CPACK_PACKAGE_CONTACT "Quibex developers <quibex@example.org>")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(generated ${CMAKE_BINARY_DIR}/package)
set(QUIBEX_VERSION ${PROJECT_VERSION})  # for the texts made from templates

if(WIN32)
  install(TARGETS quibex RUNTIME DESTINATION .)
  # The text is for Notepad, so its lines end in CR LF.
  configure_file(${CMAKE_SOURCE_DIR}/res/install-windows.txt ${generated}/install.lf @ONLY)
  file(READ ${generated}/install.lf text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${generated}/install.txt "${text}")
  install(FILES ${generated}/install.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quibex-${PROJECT_VERSION}-windows)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  install(TARGETS quibex RUNTIME DESTINATION libexec/xscreensaver)
  # The command is the same program, through a link, so that the two can
  # never differ.
  file(MAKE_DIRECTORY ${generated})
  file(CREATE_LINK ../libexec/xscreensaver/quibex ${generated}/quibex SYMBOLIC)
  install(FILES ${generated}/quibex DESTINATION bin)
  install(FILES ${CMAKE_SOURCE_DIR}/res/quibex.xml DESTINATION share/xscreensaver/config)
  install(FILES ${CMAKE_SOURCE_DIR}/res/quibex-settings.desktop DESTINATION share/applications)
  configure_file(${CMAKE_SOURCE_DIR}/docs/quibex.6 ${generated}/quibex.6 @ONLY)
  add_custom_command(OUTPUT ${generated}/quibex.6.gz
                     COMMAND gzip -9nc ${generated}/quibex.6 > ${generated}/quibex.6.gz
                     DEPENDS ${generated}/quibex.6)
  add_custom_target(quibex_man_page ALL DEPENDS ${generated}/quibex.6.gz)
  install(FILES ${generated}/quibex.6.gz DESTINATION share/man/man6)
  # Debian's documentation folder: the copyright in its machine-readable
  # format and the changelog, compressed as the policy asks.
  configure_file(${CMAKE_SOURCE_DIR}/res/changelog ${generated}/changelog @ONLY)
  add_custom_command(OUTPUT ${generated}/changelog.gz
                     COMMAND gzip -9nc ${generated}/changelog > ${generated}/changelog.gz
                     DEPENDS ${generated}/changelog)
  add_custom_target(quibex_changelog ALL DEPENDS ${generated}/changelog.gz)
  install(FILES ${CMAKE_SOURCE_DIR}/res/copyright ${generated}/changelog.gz
          DESTINATION share/doc/quibex)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The System font of the dialogs and the Japanese texts' font.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wine, fonts-ipafont-gothic")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
  # The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack
  # indents these lines.
  string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "Quibex takes a picture of the desktop and plays sixteen effects over it,\n"
         "one after another. It runs as an XScreenSaver display program, with a\n"
         "settings page there, and has a settings dialog of its own (quibex -c).")
endif()
include(CPack)
