// Colours of the brand's colour table (Color.json) for widgets.
#pragma once

#include <QColor>

#include <cstdint>

// The colour of a Color.json member, or `fallback` (ARGB) when the table lacks it.
QColor SkinColour(const char* member, std::uint32_t fallback);

// `text` as the brand gives it when it reads at 4.5:1 or better on `background`; otherwise
// moved towards white (on a dark background) or black until it does, keeping its hue.
QColor ReadableOn(const QColor& text, const QColor& background);
