// One piece of work for a ZWorkQueue: a code, a JSON value, six numbers and a text.
#pragma once

#include <json/value.h>

#include <array>
#include <cstdint>
#include <string>

struct ZWorkItem {
    std::int32_t code = 0;
    Json::Value value;
    std::array<std::int32_t, 6> numbers{};
    std::string text;

    ZWorkItem() = default;
    explicit ZWorkItem(std::int32_t itemCode, Json::Value itemValue = Json::Value())
        : code(itemCode), value(std::move(itemValue)) {}

    // Items are equal when code, numbers and value are; the text does not count.
    friend bool operator==(const ZWorkItem& a, const ZWorkItem& b) {
        return a.code == b.code && a.numbers == b.numbers && a.value == b.value;
    }
};
