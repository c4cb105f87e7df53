/*
 * Builds the entries the on-screen key map draws, one per key of PageKeys and in its order. Each
 * entry uses the key view's item when the view has one for the key's kind and number, and
 * otherwise a fallback placed on the key's own rectangle. It also holds the function texts read
 * from the express key record. TextColumns then splits a label's texts into columns.
 */
#include "keys/KeyMapEntries.h"

#include <algorithm>

#include "keys/ExpressKeyPageRules.h"
#include "settings/KeyNames.h"

namespace {

// A linear search that returns the first item matching both the kind and the number; later
// duplicates are ignored.
const KeyViewItem* FindItem(const std::vector<KeyViewItem>& view, int kind, int index) {
    for (const KeyViewItem& item : view) {
        if (item.kind == kind && item.index == index) {
            return &item;
        }
    }
    return nullptr;
}

std::string Text(const KeyMap& keys, const std::string& name, const TranslateFn& translate) {
    const auto it = keys.find(name);
    return it == keys.end() ? UndefinedKeyText(translate) : KeyFunctionText(it->second, translate);
}

std::vector<std::string> MultiTexts(const ExpressKeyRecord& keys, const std::string& name,
                                    const TranslateFn& translate) {
    const auto key = keys.mkeys.find(name);
    if (key == keys.mkeys.end()) {
        return {UndefinedKeyText(translate)};
    }
    std::vector<std::string> texts;
    for (const MultiFunctionEntry& entry : MultiFunctionEntries(key->second, translate)) {
        // Only entries of the key's current group are shown; when none belong to it, the key shows
        // the single undefined text added below.
        if (entry.group != key->second.curGroupIndex) {
            continue;
        }
        // The entry's text leads with the group's number when the key has several; the key
        // map shows one group, so only the action and its function are kept.
        std::string text;
        const std::string action = MultiFunctionActionName(key->second.type, entry.funcIndex);
        if (!action.empty()) {
            // Without a translate function the action name is shown untranslated.
            text = (translate ? translate(action) : action) + ": ";
        }
        const auto& group = key->second.groups.find("group" + std::to_string(entry.group));
        text += Text(group->second, "key" + std::to_string(entry.funcIndex), translate);
        texts.push_back(text);
    }
    if (texts.empty()) {
        texts.push_back(UndefinedKeyText(translate));
    }
    return texts;
}

}  // namespace

std::vector<KeyMapEntry> KeyMapEntries(const DeviceLayout& layout,
                                       const std::vector<KeyViewItem>& view,
                                       const ExpressKeyRecord& keys, const TranslateFn& translate) {
    std::vector<KeyMapEntry> entries;
    for (const PageKey& key : PageKeys(layout, keys)) {
        KeyMapEntry entry;
        entry.name = key.name;
        const int kind = key.kind == PageKeyKind::Hard    ? kKeyKindHard
                         : key.kind == PageKeyKind::Multi ? kKeyKindMulti
                                                          : kKeyKindSoftArea;
        // Soft areas are never looked up in the view, so they always take the fallback.
        const KeyViewItem* item =
            kind == kKeyKindSoftArea ? nullptr : FindItem(view, kind, key.index);
        if (item != nullptr) {
            entry.item = *item;
        } else {
            entry.fallback = true;
            entry.item.kind = kind;
            entry.item.index = key.index;
            entry.item.key = key.rect;
            entry.item.label = key.rect;
            // The key's rectangle serves as both key and label area, so a fallback entry is drawn
            // entirely on its key.
            entry.item.mid0 = entry.item.mid1 = RectCentre(key.rect);
        }
        switch (key.kind) {
            case PageKeyKind::Hard:
                // Hard and soft keys are looked up in their own maps as "key" plus their index,
                // while a multi-function key is found by its name.
                entry.texts = {Text(keys.hkeys, "key" + std::to_string(key.index), translate)};
                break;
            case PageKeyKind::Soft:
                entry.texts = {Text(keys.skeys, "key" + std::to_string(key.index), translate)};
                break;
            case PageKeyKind::Multi:
                entry.texts = MultiTexts(keys, key.name, translate);
                break;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::vector<std::string>> TextColumns(const std::vector<std::string>& texts,
                                                  std::size_t rowsPerColumn) {
    std::vector<std::vector<std::string>> columns;
    // A rowsPerColumn of 0 is treated as 1. Example: 13 texts at 5 rows give columns of 5, 5 and
    // 3; no texts give no columns.
    const std::size_t rows = std::max<std::size_t>(1, rowsPerColumn);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i % rows == 0) {
            columns.emplace_back();
        }
        columns.back().push_back(texts[i]);
    }
    return columns;
}
