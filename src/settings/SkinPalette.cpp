/*
 * Builds three fixed palettes once, on first use. Each sets only slot 0, its background colour and
 * image; the other slots keep colour 0 and an empty image. ApplySkin hands each client the slot it
 * names.
 */
#include "settings/SkinPalette.h"

namespace {

SkinPalette MakePalette(std::uint32_t background) {
    SkinPalette palette{};
    palette[0] = SkinSlot{background, "UI/bk_EKeySetting.png"};
    return palette;
}

}  // namespace

const SkinPalette& SkinPaletteOf(int skin) {
    static const std::array<SkinPalette, 3> palettes = {
        MakePalette(0x00000000),
        MakePalette(0xFF002F39),
        MakePalette(0xFFFFFFFF),
    };
    // Every value other than 1 or 2 selects the black palette.
    return skin == 1 || skin == 2 ? palettes[static_cast<std::size_t>(skin)] : palettes[0];
}

void ApplySkin(const SkinPalette& palette, const std::vector<SkinClient>& clients) {
    for (const SkinClient& client : clients) {
        if (client.slot < 0 || static_cast<std::size_t>(client.slot) >= palette.size()) {
            continue;
        }
        const SkinSlot& slot = palette[static_cast<std::size_t>(client.slot)];
        for (const SkinCallback& callback : client.callbacks) {
            // When both setters are given, the image wins and the colour setter is not called.
            if (callback.setImage) {
                callback.setImage(slot.image);
            } else if (callback.setColor) {
                callback.setColor(slot.color);
            }
        }
    }
}
