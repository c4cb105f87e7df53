// Every key's function shown at once: each label beside its key, none over a key or another
// label, and whether the page shows them before the user has chosen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keys/KeyLabelPlacement.h"

namespace {

bool Overlap(const KeyRect& a, const KeyRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Inside(const KeyRect& r, const KeyRect& bounds) {
    return r.x >= bounds.x && r.y >= bounds.y && r.x + r.width <= bounds.x + bounds.width &&
           r.y + r.height <= bounds.y + bounds.height;
}

// A column of express keys closer together than a label is tall: each key's own first choice
// (right of it) would stack the labels over one another.
std::vector<KeyRect> KeyColumn(int count, int x, int pitch) {
    std::vector<KeyRect> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back({x, 20 + i * pitch, 30, 20});
    }
    return keys;
}

std::vector<KeyRect> TwoColumns() {
    std::vector<KeyRect> keys = KeyColumn(4, 150, 24);
    for (const KeyRect& key : KeyColumn(4, 420, 24)) {
        keys.push_back(key);
    }
    return keys;
}

TEST(AllKeyLabelsTest, LabelsCoverNoKeyAndNoOtherLabelOrSayTheyDoNotFit) {
    const struct {
        const char* what;
        std::vector<KeyRect> keys;
        KeyLabelSize size;
        KeyRect bounds;
        bool fit;
    } cases[] = {
        {"a roomy column", KeyColumn(6, 200, 24), {120, 36}, {0, 0, 600, 200}, true},
        {"keys down both sides of a picture", TwoColumns(), {100, 36}, {0, 0, 600, 160}, true},
        {"keys side by side under a free band", {{100, 150, 40, 40}, {150, 150, 40, 40}},
         {100, 36}, {0, 0, 400, 260}, true},
        {"more labels than the room holds", KeyColumn(8, 100, 24), {200, 36}, {0, 0, 330, 220},
         false},
        {"a label wider than the room", {{10, 10, 20, 20}}, {500, 36}, {0, 0, 300, 100}, false},
    };
    for (const auto& c : cases) {
        const std::vector<KeyLabelSize> sizes(c.keys.size(), c.size);
        const AllKeyLabels placed = PlaceAllKeyLabels(c.keys, sizes, c.bounds, 14);
        ASSERT_EQ(placed.labels.size(), c.keys.size()) << c.what;
        EXPECT_EQ(placed.fit, c.fit) << c.what;
        if (!c.fit) {
            continue;
        }
        for (std::size_t i = 0; i < placed.labels.size(); ++i) {
            const KeyRect& label = placed.labels[i];
            EXPECT_EQ(label.width, c.size.width) << c.what;
            EXPECT_TRUE(Inside(label, c.bounds)) << c.what << ": label " << i;
            for (const KeyRect& key : c.keys) {
                EXPECT_FALSE(Overlap(label, key)) << c.what << ": label " << i << " covers a key";
            }
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(Overlap(label, placed.labels[j]))
                    << c.what << ": labels " << j << " and " << i << " overlap";
            }
        }
    }
}

TEST(AllKeyLabelsTest, FirstLabelTakesTheHoverPlaceAndAKeyWithoutTextGetsNone) {
    const KeyRect room{0, 0, 600, 400};
    const std::vector<KeyRect> keys{{200, 180, 40, 40}, {200, 240, 40, 40}, {400, 20, 40, 40}};
    const std::vector<KeyLabelSize> sizes{{100, 36}, {}, {100, 36}};
    const AllKeyLabels placed = PlaceAllKeyLabels(keys, sizes, room, 14);
    // The first label is where the hover label of its key goes.
    EXPECT_EQ(placed.labels[0], PlaceKeyLabel(keys[0], keys, room, 100, 36, 14));
    EXPECT_EQ(placed.labels[1], KeyRect{});
    EXPECT_TRUE(placed.fit);
    // A key without a size counts as fitting however small the room.
    EXPECT_TRUE(PlaceAllKeyLabels({{0, 0, 10, 10}}, {{0, 0}}, {0, 0, 10, 10}, 14).fit);
    // No keys: nothing to place, nothing that fails to fit.
    EXPECT_TRUE(PlaceAllKeyLabels({}, {}, room, 14).labels.empty());
}

TEST(AllKeyLabelsTest, TheUsersChoiceWinsOverWhetherTheLabelsFit) {
    AllKeyLabels fits;
    fits.fit = true;
    AllKeyLabels crowded;
    crowded.fit = false;
    const struct {
        std::optional<bool> choice;
        const AllKeyLabels& placed;
        bool shown;
    } cases[] = {
        {std::nullopt, fits, true},  {std::nullopt, crowded, false}, {true, crowded, true},
        {false, fits, false},        {true, fits, true},             {false, crowded, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowAllKeyFunctions(c.choice, c.placed), c.shown)
            << (c.choice ? (*c.choice ? "on" : "off") : "no choice") << " fit "
            << c.placed.fit;
    }
}

}  // namespace
