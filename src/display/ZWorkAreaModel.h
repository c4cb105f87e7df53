// What the work area page decides, without widgets: the current device's MappingRecord read
// from the settings document (defaults first), the changes of the two buttons, the rotation
// combo and a screen choice, each saved through the document, and the monitor a calibration
// covers.
#pragma once

#include <cstdint>

#include "platform/IDisplays.h"
#include "settings/SettingsRecords.h"

class ZWorkAreaModel {
public:
    explicit ZWorkAreaModel(const platform::IDisplays& displays) : m_displays(displays) {}

    // The current device's record: defaults, overwritten by the keys the document holds.
    MappingRecord Load() const;
    // Writes the record's keys, saves the document and posts "UIConfigChanged"; false when the
    // current device has no section.
    bool Save(const MappingRecord& record) const;

    // Each loads the record, changes it, saves it and returns it. A stored record the page
    // could only draw clamped is written back in its drawn form.
    MappingRecord AllTablet() const;
    MappingRecord ScreenRatio(std::uint32_t maxX, std::uint32_t maxY) const;
    // Combo item 0..3 is 0, 90, 180 or 270 degrees; other items change nothing.
    MappingRecord SetRotationItem(int item) const;
    MappingRecord SelectScreen(std::int32_t index) const;

    // The monitor a calibration covers: the mapped one, or the first when the number is out of
    // range; false when there is no monitor at all.
    bool MappedMonitor(platform::Rect* rect) const;
    // The same for any device: the monitor of screen number `screenNum`, or the first.
    static bool MonitorOfScreen(const platform::IDisplays& displays, std::int32_t screenNum,
                                platform::Rect* rect);

    // Combo item of a rotation; -1 for a value the combo does not offer.
    static int RotationItem(std::int32_t rotation);

private:
    const platform::IDisplays& m_displays;
};
