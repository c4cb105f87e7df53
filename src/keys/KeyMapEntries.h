// What the on-screen key map draws: the keys the express key page shows (hard, soft and
// multi-function keys, without those marked absent or hidden), each where the layout's key
// view places it or, for a key the view leaves out, on the key's own rectangle, with the
// texts of its function.
#pragma once

#include <string>
#include <vector>

#include "keys/KeyValueView.h"

struct KeyMapEntry {
    std::string name;  // "HKey3", "SKey0", "MKey1"
    KeyViewItem item;  // the key view's entry, or the fallback built from the layout
    bool fallback = false;
    // One text for a hard or soft key; every function of the current group, each led by its
    // action's name, for a multi-function key.
    std::vector<std::string> texts;
};

std::vector<KeyMapEntry> KeyMapEntries(const DeviceLayout& layout,
                                       const std::vector<KeyViewItem>& view,
                                       const ExpressKeyRecord& keys, const TranslateFn& translate);

// The columns a label's texts are set in: at most `rowsPerColumn` texts a column, so that a
// long list (a touch pad's thirteen functions) makes a block instead of one line.
std::vector<std::vector<std::string>> TextColumns(const std::vector<std::string>& texts,
                                                  std::size_t rowsPerColumn);
