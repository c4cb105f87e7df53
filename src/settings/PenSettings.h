// What the pen page reads and stores: the pen record of the current device and profile, one
// field at a time. Every store reads the record afresh, changes the one field and writes it
// through the document's common write path (save, "UIConfigChanged").
#pragma once

#include <cstdint>
#include <string>

#include "settings/ZSettingsDocument.h"

class PenSettings {
public:
    explicit PenSettings(ZSettingsDocument& document) : m_document(document) {}

    // The record, or the defaults when the current device has no section.
    PenRecord Read() const;

    bool SetWindowsInk(bool on);
    bool SetMouseMode(bool on);
    bool SetDisableNib(bool on);
    bool SetMouseSpeed(std::int32_t speed);
    // The function of pen button "HKey<n>"; false for any other name.
    bool SetPenKey(const std::string& keyId, const KeyFunction& fn);
    // The key function editor closed: store its record when this page opened it.
    bool OnKeyEditorClosed(const std::string& ownerName, const std::string& keyId,
                           const KeyFunction& fn);

    // The function shown and edited for pen button `keyId`: a fresh record (shown function 2)
    // filled with the stored one.
    KeyFunction PenKey(const PenRecord& record, const std::string& keyId) const;

private:
    template <typename Change>
    bool Store(Change change);

    ZSettingsDocument& m_document;
};
