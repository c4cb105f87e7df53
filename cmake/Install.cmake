# Installation: the program folder under <prefix>/lib/<project>/ (the program finds its data
# beside its own executable), a launcher in <prefix>/bin, the desktop entry, the icons and the
# AppStream metadata; `cpack -G DEB` packs the same tree.
include(GNUInstallDirs)

set(TABLET_APP_ID org.veltra.TabletSettings)
# lib/, not the multiarch library folder: this is a program folder, not a library.
set(TABLET_INSTALL_DIR lib/${PROJECT_NAME})

if(TABLET_BUILD_UI)
  install(TARGETS TabletSettings Diagnose64 RUNTIME DESTINATION ${TABLET_INSTALL_DIR})
  install(FILES ${TABLET_PROGRAM_DIR}/data.rs ${PROJECT_SOURCE_DIR}/data/SpecialApp.js
          DESTINATION ${TABLET_INSTALL_DIR})
  install(DIRECTORY ${TABLET_PROGRAM_DIR}/res DESTINATION ${TABLET_INSTALL_DIR})
  # The launcher: a relative link, so the tree can move as a whole (DESTDIR, packages).
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../${TABLET_INSTALL_DIR}/TabletSettings \"\${bin}/tablet-settings\" SYMBOLIC)
  ")
  install(FILES ${PROJECT_SOURCE_DIR}/data/install/${TABLET_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/install/${TABLET_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/install/${TABLET_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The manual page, the copyright and the change log; the compressed ones as a distribution
  # ships them (maximum compression, no time stamp in the gzip header).
  install(FILES ${PROJECT_SOURCE_DIR}/data/install/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tablet-settings)
  install(CODE "
    set(share \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    file(MAKE_DIRECTORY \"\${share}/man/man1\" \"\${share}/doc/tablet-settings\")
    execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/install/tablet-settings.1
                    OUTPUT_FILE \"\${share}/man/man1/tablet-settings.1.gz\" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/install/debian/changelog
                    OUTPUT_FILE \"\${share}/doc/tablet-settings/changelog.gz\" COMMAND_ERROR_IS_FATAL ANY)
  ")
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/data/install/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TABLET_APP_ID}.png)
  endforeach()
endif()

set(CPACK_PACKAGE_NAME tablet-settings)
set(CPACK_PACKAGE_VENDOR "Veltra")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Settings application of the Veltra pen-tablet driver")
set(CPACK_PACKAGE_CONTACT "Veltra support <support@veltra.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The update check loads libcurl when it runs, so the library scan cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://veltra.example/tablet-settings")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION
"The settings application of the Veltra pen-tablet driver. It shows which pen
tablet, pen display or tablet keyboard is connected and configures it: pen
buttons, the pressure curve with a live pressure test, the pointer mode,
which part of the tablet maps to which screen, express keys, wheels, dials
and touch pads with per-application profiles, pen-display calibration, and
backup and restore of the settings.
.
The driver itself is a separate program that owns the devices; this package
holds the settings application, its diagnosis tool, the desktop entry and
the manual page.")
include(CPack)
