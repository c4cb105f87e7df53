// The pressure curve in the pen record of the current device and profile. Every store goes
// through the document's common write path: the record is written, the document saved and
// "UIConfigChanged" posted, which makes the driver reload it.
#pragma once

#include <cstdint>
#include <string>

#include "pressure/PressureCurve.h"
#include "settings/ZSettingsDocument.h"

// The two points as dragged in a width x height editor.
bool SavePressureCurve(ZSettingsDocument& document, std::uint32_t maxP, std::int32_t width,
                       std::int32_t height, const CurvePixels& pixels);
// The default curve of maxP; the other pen fields stay as read. The file is kept as a backup
// first; nothing changes when that fails.
bool ResetPressureCurve(ZSettingsDocument& document, std::uint32_t maxP);
// Writes the default curve when the record holds none. A pen with fewer than two pressure
// levels has no curve to write (its default is "none" again) and is left alone. True when
// the curve was written.
bool RepairPressureCurve(ZSettingsDocument& document, std::uint32_t maxP);
// The same for the default profile of any device's section, current or not, as the device is
// described: saved, not announced (the caller tells the driver once for all its repairs).
bool RepairSectionCurve(ZSettingsDocument& document, const std::string& devType,
                        std::uint32_t maxP);
