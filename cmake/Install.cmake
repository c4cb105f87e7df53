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
include(CPack)
