# The settings document wired to the driver link: the adapters between the two layers and the
# object the app builds them with at start-up.
add_library(tablet_bridge STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DocumentEnvironment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZDeviceEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZDocumentDefaults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZDriverLinkPorts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZExpressKeySync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZSettingsDriverBridge.cpp
)
tablet_target(tablet_bridge)
target_link_libraries(tablet_bridge PUBLIC tablet_keys tablet_settings tablet_driver tablet_i18n
  tablet_pressure)
