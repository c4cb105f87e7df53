# Application settings, the shared JSON reader and the data folder; the brand and colour
# configuration (which follows the interface language, so it sits above the language table).
add_library(tablet_config STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AdCarousel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinPalette.cpp
)
tablet_target(tablet_config)
target_link_libraries(tablet_config PUBLIC tablet_app tablet_platform PkgConfig::JSONCPP)

add_library(tablet_brand STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AppConfig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppIconFinder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cpp
)
tablet_target(tablet_brand)
target_link_libraries(tablet_brand PUBLIC tablet_config tablet_i18n)

# The special-application list lies beside the program.
configure_file(${PROJECT_SOURCE_DIR}/data/SpecialApp.js ${TABLET_PROGRAM_DIR}/SpecialApp.js COPYONLY)
