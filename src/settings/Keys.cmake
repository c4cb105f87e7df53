# Key functions, key names and the settings document.
add_library(tablet_keys STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CompactJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpressKeySwitches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonFields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyFunction.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PenSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsBackups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsRecords.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZConfigReloadRelay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZSettingsDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZSettingsDocumentFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsDocumentCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZUndoOffer.cpp
)
tablet_target(tablet_keys)
# tablet_settings: the shared JSON text parser.
target_link_libraries(tablet_keys PUBLIC tablet_settings tablet_app PkgConfig::JSONCPP)
