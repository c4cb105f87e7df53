// The decisions of the key function editor as plain data and functions: its seven pages and
// sixteen function options with the codes they stand for, the page a record opens on, how the
// state of the controls is read into a record and what the controls show for a record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/KeyFunction.h"

// The editor's pages, numbered as its tab layout.
enum class KeyEditorPage {
    Keyboard = 0,
    Mouse = 1,
    Switch = 2,
    Multimedia = 3,
    Show = 4,
    RunApp = 5,
    NoFunction = 6
};
constexpr int kKeyEditorPageCount = 7;

// The record field a function option sets.
enum class KeyEditorField { Mouse, Switch, Multimedia, Show };

struct KeyEditorPageOption {
    const char* name;  // control name
    const char* text;  // language-table source text
    KeyEditorPage page;
    std::uint32_t kinds;  // EKFunc written while the page is selected
};

struct KeyEditorFunctionOption {
    const char* name;
    const char* text;
    KeyEditorField field;
    std::int32_t code;
};

// In the order of the left column.
const std::vector<KeyEditorPageOption>& KeyEditorPageOptions();
// In the order they are shown on their pages.
const std::vector<KeyEditorFunctionOption>& KeyEditorFunctionOptions();
const KeyEditorPageOption& PageOption(KeyEditorPage page);

// The page a record opens on: the first kind bit set in the order keyboard, mouse, switch,
// multimedia, show, run program; none of them gives the no-function page.
KeyEditorPage PageForKinds(std::uint32_t kinds);

// The editor's controls as data: which page option is selected, the code of the selected
// option of each function group (none when no option of the group is selected) and the two
// text fields as they stand.
struct KeyEditorChoice {
    std::optional<KeyEditorPage> page;
    std::optional<std::int32_t> mouse;
    std::optional<std::int32_t> switchFunc;
    std::optional<std::int32_t> multimedia;
    std::optional<std::int32_t> show;
    std::string appPath;
    std::string customName;

    std::optional<std::int32_t>& Field(KeyEditorField field);
    const std::optional<std::int32_t>& Field(KeyEditorField field) const;
    bool operator==(const KeyEditorChoice&) const = default;
};

// Reads the controls into the record. Every function field is written, the pages not selected
// included; with no option chosen mouse, multimedia and show read 0 and switch reads 1 (switch
// brush). The type is exactly one kind. Key codes, modifiers and mekIndex are left alone: only
// key capture changes the first two.
void ReadChoiceIntoRecord(const KeyEditorChoice& choice, KeyFunction* record);

// What the controls show for a record: each function option is selected when its code equals
// the record's field (a code no option stands for selects none), the texts as stored with the
// custom name trimmed. The page is left empty: it is chosen once, when the editor opens.
KeyEditorChoice ChoiceFromRecord(const KeyFunction& record);

// The text of the keys field: the combination text without its trailing blank.
std::string KeysFieldText(const KeyFunction& record);

// The custom name field holds at most this many characters (not bytes).
constexpr std::size_t kCustomNameMaxChars = 15;
// Whether an edit of the custom name field may change a text of `oldChars` characters into one
// of `newChars`: up to the limit always, and beyond it only when the text does not grow, so a
// longer name from a stored document is shown whole but cannot be extended.
bool CustomNameEditAllowed(std::size_t oldChars, std::size_t newChars);
