// A quick reader of a JSON document whose top level is an object: it checks the whole text
// and notes where each member's value lies, without building the values. The language table
// reads its entries from the spans only when they are asked for, so the program does not
// build its seventeen languages' worth of strings at start.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

struct JsonSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
};

// True when `text` is one strict JSON value (RFC 8259, nested at most `maxDepth` deep) whose
// top level is an object; `members` then maps each key (escapes undone) to its value's span.
// A key given twice keeps the later value. False for anything else (comments included), with
// `members` empty.
bool IndexJsonObject(std::string_view text, std::unordered_map<std::string, JsonSpan>* members,
                     int maxDepth = 1000);
