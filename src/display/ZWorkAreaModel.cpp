/*
 * Loads the current mapping record from the settings document, applies one change, saves it and
 * returns it. Each change starts from the drawable form of the record. Monitor lookups use a fresh
 * ZDisplayDevices built over the platform displays.
 */
#include "display/ZWorkAreaModel.h"

#include "display/MappingGeometry.h"
#include "display/ZDisplayDevices.h"
#include "settings/ZSettingsDocument.h"

MappingRecord ZWorkAreaModel::Load() const {
    MappingRecord record;
    ZSettingsDocument::Instance().ReadCurrentMappingRecord(&record);
    return record;
}

bool ZWorkAreaModel::Save(const MappingRecord& record) const {
    return ZSettingsDocument::Instance().WriteCurrentMappingRecord(record);
}

MappingRecord ZWorkAreaModel::AllTablet() const {
    MappingRecord record = mapping::DrawableRecord(Load());
    mapping::ApplyAllTablet(&record);
    Save(record);
    return record;
}

MappingRecord ZWorkAreaModel::ScreenRatio(std::uint32_t maxX, std::uint32_t maxY) const {
    MappingRecord record = mapping::DrawableRecord(Load());
    ZDisplayDevices devices(m_displays);
    devices.EnumMonitors();
    MonitorEntry monitor;
    // The aspect comes from the record's screen, else the primary monitor, else the first monitor;
    // with no monitors, the record is returned unsaved.
    if (!devices.MonitorByIndex(record.screenNum, &monitor) && !devices.PrimaryMonitor(&monitor) &&
        !devices.MonitorByIndex(0, &monitor)) {
        // No monitor at all: nothing to take the aspect from.
        return record;
    }
    mapping::ApplyScreenRatio(monitor.monitor.Width(), monitor.monitor.Height(), maxX, maxY,
                              &record);
    Save(record);
    return record;
}

MappingRecord ZWorkAreaModel::SetRotationItem(int item) const {
    MappingRecord record = mapping::DrawableRecord(Load());
    // Items 0 to 3 become 0, 90, 180 and 270 degrees, the inverse of RotationItem; any other item
    // returns the record unsaved.
    if (item < 0 || item > 3) {
        return record;
    }
    record.rotateAngle = item * 90;
    Save(record);
    return record;
}

MappingRecord ZWorkAreaModel::SelectScreen(std::int32_t index) const {
    MappingRecord record = mapping::DrawableRecord(Load());
    // The index is stored without checking it against the monitor list.
    record.screenNum = index;
    Save(record);
    return record;
}

bool ZWorkAreaModel::MappedMonitor(platform::Rect* rect) const {
    return MonitorOfScreen(m_displays, Load().screenNum, rect);
}

bool ZWorkAreaModel::MonitorOfScreen(const platform::IDisplays& displays, std::int32_t screenNum,
                                     platform::Rect* rect) {
    ZDisplayDevices devices(displays);
    devices.EnumMonitors();
    MonitorEntry monitor;
    // Unlike ScreenRatio, there is no primary-monitor step: an out-of-range screen number falls
    // straight back to index 0.
    if (!devices.MonitorByIndex(screenNum, &monitor) &&
        !devices.MonitorByIndex(0, &monitor)) {
        return false;
    }
    *rect = monitor.monitor;
    return true;
}

int ZWorkAreaModel::RotationItem(std::int32_t rotation) {
    switch (rotation) {
        case 0:
            return 0;
        case 90:
            return 1;
        case 180:
            return 2;
        case 270:
            return 3;
        default:
            // Any other angle, including negative values and 360, gives -1.
            return -1;
    }
}
