// The three colour schemes ("skins") and the windows that follow them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SkinSlot {
    std::uint32_t color = 0;  // ARGB
    std::string image;        // relative to the skin resources
};

constexpr std::size_t kSkinSlotCount = 40;
using SkinPalette = std::array<SkinSlot, kSkinSlotCount>;

// 0 = black, 1 = blue, 2 = grey; any other value is the black scheme.
const SkinPalette& SkinPaletteOf(int skin);

// One thing a window paints from its slot: the image when an image setter is given, else
// the colour.
struct SkinCallback {
    std::function<void(const std::string& image)> setImage;
    std::function<void(std::uint32_t color)> setColor;
};

struct SkinClient {
    int slot = 0;
    std::vector<SkinCallback> callbacks;
};

// Calls every client's callbacks with its slot of the palette. Clients naming a slot outside
// the palette are passed over.
void ApplySkin(const SkinPalette& palette, const std::vector<SkinClient>& clients);
