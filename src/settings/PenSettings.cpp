/*
 * Reads and changes the current pen record through the document. Each setter hands a small change
 * to Store, which reads the record, applies the change and writes it back only when both the read
 * and the change succeed.
 */
#include "settings/PenSettings.h"

namespace {

// This is the owner name the key function editor reports; only a close from this name stores a pen
// key.
const char kOwner[] = "ZPenShortcutPage";

}  // namespace

PenRecord PenSettings::Read() const {
    PenRecord record;
    // On a failed read, the possibly partly filled record is dropped and a default one is
    // returned.
    if (!m_document.ReadCurrentPenRecord(&record)) {
        return PenRecord();
    }
    return record;
}

template <typename Change>
bool PenSettings::Store(Change change) {
    PenRecord record;
    if (!m_document.ReadCurrentPenRecord(&record)) {
        return false;
    }
    // A change that returns false, as the pen key change can, leaves the stored record unwritten.
    if (!change(&record)) {
        return false;
    }
    return m_document.WriteCurrentPenRecord(record);
}

bool PenSettings::SetWindowsInk(bool on) {
    return Store([on](PenRecord* r) {
        r->winInk = on ? 1 : 0;
        return true;
    });
}

bool PenSettings::SetMouseMode(bool on) {
    return Store([on](PenRecord* r) {
        r->mouseMode = on ? 1 : 0;
        return true;
    });
}

bool PenSettings::SetDisableNib(bool on) {
    return Store([on](PenRecord* r) {
        r->disablePenKey0 = on ? 1 : 0;
        return true;
    });
}

bool PenSettings::SetMouseSpeed(std::int32_t speed) {
    return Store([speed](PenRecord* r) {
        r->mouseSpeed = speed;
        return true;
    });
}

bool PenSettings::SetPenKey(const std::string& keyId, const KeyFunction& fn) {
    return Store([&](PenRecord* r) { return ::SetPenKey(r, keyId, fn); });
}

bool PenSettings::OnKeyEditorClosed(const std::string& ownerName, const std::string& keyId,
                                    const KeyFunction& fn) {
    return ownerName == kOwner && SetPenKey(keyId, fn);
}

KeyFunction PenSettings::PenKey(const PenRecord& record, const std::string& keyId) const {
    KeyFunction fn;
    // The result of the find is ignored, so fn starts from KeyFunction's defaults, with showFunc
    // 2, wherever the find fills nothing.
    FindPenKey(record, keyId, &fn);
    return fn;
}
