// The decisions of the express key pages as plain functions of the settings document, the
// device layout and the driver's device record: which keys get an option, which switches show
// and how, which keys are enabled under the switch word, the entries of a multi-function key's
// list and what a "MuxKeyDown" selects. The pages only turn these into widgets.
#pragma once

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "driver/ZDevInfo.h"
#include "settings/DeviceLayout.h"
#include "settings/KeyFunction.h"
#include "settings/SettingsRecords.h"

enum class PageKeyKind { Hard, Soft, Multi };

struct PageKey {
    PageKeyKind kind;
    std::string name;  // "HKey<n>", "SKey<n>", "MKey<n>": the key identifier
    std::int32_t index = 0;
    LayoutRect rect;
    bool operator==(const PageKey&) const = default;
};

// The source text that names a key of this kind for assistive technology, before its number.
const char* PageKeyKindText(PageKeyKind kind);

// The layout's hard, soft and multi-function keys in that order, without those whose stored
// function marks them absent (0x40000000) or without a control (0x80000000).
std::vector<PageKey> PageKeys(const DeviceLayout& layout, const ExpressKeyRecord& record);

// The record an express key's editor opens with: a fresh record filled with the stored
// function, or the fresh one ("no function") when the key has none.
KeyFunction StoredKeyFunction(const ExpressKeyRecord& record, const std::string& key);

// The kind (MKeyType) of multi-function key `index`: as the driver describes it, or as stored
// when the driver's description does not reach that far.
std::int32_t MultiKeyKind(const ZDevInfo& device, const ExpressKeyRecord& record,
                          std::int32_t index);

struct SwitchView {
    std::uint32_t bit = 0;
    const char* control = "";
    const char* text = "";  // language-table source text
    bool visible = false;
    bool enabled = true;
    bool checked = false;
    bool operator==(const SwitchView&) const = default;
};

// The six switches as the tablet page shows them, in row order.
std::vector<SwitchView> ShowSwitches(std::uint32_t flags, const ZDevInfo& device,
                                     const DeviceLayout& layout);

// Whether a key's option is enabled under the switch word. A hard key that the driver
// describes as a multimedia key is disabled while multimedia is on; a wheel (kind 4) is
// enabled with the express keys on and the wheel switch off (the wheel then scrolls as a
// mouse wheel), other multi-function keys with both on.
bool KeyEnabled(const PageKey& key, std::uint32_t flags, const ZDevInfo& device,
                std::int32_t multiKeyKind);

// One entry of a multi-function key's list.
struct MultiFunctionEntry {
    std::int32_t funcIndex = 0;  // n of "key<n>"
    std::int32_t group = 0;      // n of "group<n>"
    std::string text;
    bool operator==(const MultiFunctionEntry&) const = default;
};

// Every function of every group of the key, groups and functions in number order. The text is
// the action's name and the function's text, led by the group's number when the key has more
// than one group. A key without groups gives no entries.
std::vector<MultiFunctionEntry> MultiFunctionEntries(const MKeyRecord& key,
                                                     const TranslateFn& translate);
// The list entry's user data: {"FuncIndex": i, "EKIndex": g} as JSON text, and back.
std::string EntryUserData(const MultiFunctionEntry& entry);
bool ParseEntryUserData(const std::string& text, std::int32_t* funcIndex, std::int32_t* group);
// The first entry of `group`, or -1. With two functions in every group it is group × 2.
int EntryOfGroup(const std::vector<MultiFunctionEntry>& entries, std::int32_t group);
// Number of groups of the key: one past the highest group it stores.
std::int32_t GroupCount(const MKeyRecord& key);
// The text beside a multi-function key: its current group's functions.
std::string MultiKeyText(const MKeyRecord& key, const TranslateFn& translate);

// The group a "MuxKeyDown" selects on the page, or none: the payload needs a string "appPath"
// and an integral "groupNum"; the path must lead to the shown profile (a path without its own
// profile leads to the default profile, -1), and the group must exist on the key.
std::optional<std::int32_t> MuxKeyGroup(const Json::Value& payload, std::int32_t shownProfile,
                                        const std::vector<std::string>& profilePaths,
                                        std::int32_t groupCount);
