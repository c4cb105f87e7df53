// The main window's part in the key value overlays: it turns the driver's events
// "ShowEKeysValue", "ShowHKeyValue" and "TouchHKeyUP" into calls on the key map and the hard-key
// popup, and keeps the group list, which hears "MuxKeyDown" itself.
#pragma once

#include <json/value.h>

#include <memory>
#include <string>

#include "platform/IDisplays.h"
#include "platform/IMainLoop.h"

class ZHKeyValudeDlg;
class ZMuxFuncIndexWnd;
class ZShowEKeyValueDlg;

class ZKeyOverlays {
public:
    ZKeyOverlays(platform::IMainLoop& loop, const platform::IDisplays& displays);
    ~ZKeyOverlays();

    // True when the event was one of the three (handled or, lacking a device code, ignored).
    bool OnDriverEvent(const std::string& name, const Json::Value& payload);

    // The key map, the popup and the group list are made at first use: the group list at the
    // first "MuxKeyDown" (it then hears the hub itself), or when asked for here.
    ZShowEKeyValueDlg* KeyMap() const { return m_keyMap.get(); }
    ZHKeyValudeDlg* HardKeyPopup() const { return m_hardKeyPopup.get(); }
    ZMuxFuncIndexWnd* GroupWindow();

private:
    void ShowKeyMap(const std::string& devType, const std::string& appPath);
    void ShowHardKeyValue(const std::string& devType, const std::string& appPath, int index);

    platform::IMainLoop& m_loop;
    const platform::IDisplays& m_displays;
    std::unique_ptr<ZShowEKeyValueDlg> m_keyMap;
    std::unique_ptr<ZHKeyValudeDlg> m_hardKeyPopup;
    std::unique_ptr<ZMuxFuncIndexWnd> m_groupWindow;
};
