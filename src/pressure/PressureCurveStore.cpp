/*
 * Reads, changes and writes the pressure curve in pen records of the settings document. Each
 * function reads a record, applies SetCurve and writes it back, and returns false at the first
 * step that fails. Save converts editor pixels, Reset writes the default after keeping a backup,
 * and both Repair functions write the default only where no curve is stored.
 */
#include "pressure/PressureCurveStore.h"

bool SavePressureCurve(ZSettingsDocument& document, std::uint32_t maxP, std::int32_t width,
                       std::int32_t height, const CurvePixels& pixels) {
    PenRecord record;
    CurvePoints curve;
    // Pixels are converted before the record is read, so an empty editor fails without touching
    // the document.
    if (!PixelsToCurve(pixels, maxP, width, height, &curve) ||
        !document.ReadCurrentPenRecord(&record)) {
        return false;
    }
    SetCurve(&record, curve);
    return document.WriteCurrentPenRecord(record);
}

bool ResetPressureCurve(ZSettingsDocument& document, std::uint32_t maxP) {
    PenRecord record;
    // The curve the user shaped is replaced whole: it is kept as a backup first.
    if (!document.ReadCurrentPenRecord(&record) || !document.KeepBackupBeforeReplace()) {
        return false;
    }
    SetCurve(&record, DefaultCurve(maxP));
    return document.WriteCurrentPenRecord(record);
}

bool RepairPressureCurve(ZSettingsDocument& document, std::uint32_t maxP) {
    PenRecord record;
    // Below 2 levels the default's second point is (0, 0), which HasStoredCurve would read as no
    // curve again.
    if (maxP < 2 || !document.ReadCurrentPenRecord(&record) || HasStoredCurve(record)) {
        return false;
    }
    SetCurve(&record, DefaultCurve(maxP));
    return document.WriteCurrentPenRecord(record);
}

bool RepairSectionCurve(ZSettingsDocument& document, const std::string& devType,
                        std::uint32_t maxP) {
    PenRecord record;
    // Profile -1 is the section's default profile.
    if (maxP < 2 || devType.empty() || !document.ReadPenRecord(devType, -1, &record) ||
        HasStoredCurve(record)) {
        return false;
    }
    SetCurve(&record, DefaultCurve(maxP));
    return document.WritePenRecord(devType, -1, record);
}
