// Colours of the brand's colour table (Color.json) for widgets.
#pragma once

#include <QColor>

#include <cstdint>

// The colour of a Color.json member, or `fallback` (ARGB) when the table lacks it.
QColor SkinColour(const char* member, std::uint32_t fallback);
