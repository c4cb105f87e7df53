// Draws the device and pen pictures res/DevImg/<type>/<type>.png, and the status pictures the
// layout names, from the shipped tables, so that a picture and its layout always agree.
//
//   make_devimg <TabletCfg.dt> <TabletLayout.dt> <EKeySetting.dt> <output folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Canvas.h"
#include "app/SysUtils.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonRead.h"

namespace {

// Palette of the product drawings.
const Rgba kBodyTop = Hex(0x373a41);
const Rgba kBodyBottom = Hex(0x1e2024);
const Rgba kBodyEdge = Hex(0x555a63);
const Rgba kAreaFill = Hex(0x17191c);
const Rgba kAreaEdge = Hex(0x3c4048);
const Rgba kMark = Hex(0x737a86);
const Rgba kKeyTop = Hex(0x51565f);
const Rgba kKeyBottom = Hex(0x3a3e45);
const Rgba kKeyEdge = Hex(0x1d1f22);
const Rgba kAccent = Hex(0x3d8bff);
const Rgba kLed = Hex(0x39d98a);

// Converts a layout rectangle edge for edge to canvas coordinates.
RectF ToF(const LayoutRect& r) {
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
            static_cast<float>(r.bottom)};
}

// Used both for hard key slots and for the soft key area of a layout row.
LayoutRect PosOf(const Json::Value& item) {
    const Json::Value& pos = JsonMember(item, "Pos");
    return {JsonInt(pos, "left"), JsonInt(pos, "top"), JsonInt(pos, "right"),
            JsonInt(pos, "bottom")};
}

// The same size moved to the origin, for a status picture drawn on a canvas exactly that
// rectangle's size.
RectF Local(const LayoutRect& r) {
    return {0, 0, static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top)};
}

void DrawBody(Canvas& c) {
    // Inset half a pixel from each canvas edge so that the anti-aliased rim of the body stays on
    // the canvas.
    const RectF body{0.5f, 0.5f, static_cast<float>(c.Width()) - 0.5f,
                     static_cast<float>(c.Height()) - 0.5f};
    // The corner radius follows the shorter side: a 400 by 300 canvas gives a body 299 high and a
    // radius of about 19.4.
    const float radius = std::min(body.Width(), body.Height()) * 0.065f;
    c.FillRoundRect(body, radius, VerticalGradient(body, kBodyTop, kBodyBottom));
    c.StrokeRoundRect(body.Inset(0.5f), radius, 1.0f,
                      VerticalGradient(body, kBodyEdge, Hex(0x2a2c31)));
    // A faint inner rim 2 pixels in; its radius is reduced by 1.5 so that its corners stay close
    // to parallel with the outer ones.
    c.StrokeRoundRect(body.Inset(2.0f), radius - 1.5f, 1.0f, Solid(Hex(0xffffff, 0.04f)));
}

void DrawCornerMarks(Canvas& c, const RectF& a) {
    // Each arm is a sixth of the shorter side and at most 14 pixels long: an area 60 high gets
    // arms of 10.
    const float len = std::min(14.0f, std::min(a.Width(), a.Height()) / 6);
    const float in = 7;
    const Paint mark = Solid(Hex(0x737a86, 0.9f));
    const float xs[2] = {a.left + in, a.right - in};
    const float ys[2] = {a.top + in, a.bottom - in};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            // The signs send both arms of each mark from its corner inward, so the four L shapes
            // face the centre of the area.
            const float dx = i == 0 ? len : -len;
            const float dy = j == 0 ? len : -len;
            c.Line(xs[i], ys[j], xs[i] + dx, ys[j], 2, mark);
            c.Line(xs[i], ys[j], xs[i], ys[j] + dy, 2, mark);
        }
    }
}

void DrawActiveArea(Canvas& c, const RectF& a, bool monitor) {
    if (monitor) {
        c.FillRoundRect(a.Inset(-3), 4, Solid(Hex(0x0a0b0d)));
        c.FillRoundRect(a, 2, VerticalGradient(a, Hex(0x1a2740), Hex(0x0c121d)));
        // A soft reflection over the upper left of the glass.
        c.FillDistance(
            a,
            [&](float x, float y) {
                const float d = RoundRectDistance(a, 2, x, y);
                const float diagonal = (x - a.left) / a.Width() + (y - a.top) / a.Height() - 0.9f;
                // Taking the maximum intersects the glass with a half-plane. The diagonal term is
                // negative only where x/width + y/height is below 0.9, which is the upper left.
                // Multiplying it by 40 makes that boundary fade over a change of 0.025 in the sum
                // instead of a whole unit.
                return std::max(d, diagonal * 40);
            },
            Solid(Hex(0xffffff, 0.045f)));
        return;
    }
    c.FillRoundRect(a, 5, VerticalGradient(a, Hex(0x1c1e22), kAreaFill));
    c.StrokeRoundRect(a, 5, 1, Solid(kAreaEdge));
    c.FillDistance(
        a,
        [&](float x, float y) {
            const float d = RoundRectDistance(a.Inset(1), 4, x, y);
            // On a pen area the same reflection reaches less far, up to a sum of 0.7, and stays
            // one pixel inside the edge stroke.
            const float diagonal = (x - a.left) / a.Width() + (y - a.top) / a.Height() - 0.7f;
            return std::max(d, diagonal * 40);
        },
        Solid(Hex(0xffffff, 0.025f)));
    // Drawn last so the marks lie over the reflection.
    DrawCornerMarks(c, a);
}

void DrawHardKey(Canvas& c, const RectF& k) {
    // The radius is 30% of the shorter side: a key 20 pixels tall gets corners of 6.
    const float radius = std::min(k.Width(), k.Height()) * 0.3f;
    // Drawn one pixel larger first, so that the dark edge shows as a rim around the face drawn
    // next.
    c.FillRoundRect(k.Inset(-1), radius + 1, Solid(kKeyEdge));
    c.FillRoundRect(k, radius, VerticalGradient(k, kKeyTop, kKeyBottom));
    // The highlight runs between the corner arcs, 1.2 pixels below the top edge.
    c.Line(k.left + radius, k.top + 1.2f, k.right - radius, k.top + 1.2f, 1,
           Solid(Hex(0xffffff, 0.16f)));
}

void DrawTouchKey(Canvas& c, const RectF& k, bool lit) {
    const float radius = std::min(k.Width(), k.Height()) * 0.28f;
    // Only the status pictures pass true; the device picture always draws the key unlit.
    if (lit) {
        c.FillRoundRect(k, radius, Solid(Hex(0x3d8bff, 0.28f)));
        c.StrokeRoundRect(k.Inset(1), radius, 1.5f, Solid(kAccent));
        c.FillCircle(k.CentreX(), k.CentreY(), 3, Solid(Hex(0xffffff)));
        return;
    }
    c.FillRoundRect(k, radius, Solid(Hex(0x24272c)));
    c.StrokeRoundRect(k.Inset(0.5f), radius, 1, Solid(Hex(0x5b616c, 0.9f)));
    c.FillCircle(k.CentreX(), k.CentreY(), 2.5f, Solid(Hex(0x7d8594)));
}

void DrawRotary(Canvas& c, const RectF& k, bool lit) {
    const float cx = k.CentreX();
    const float cy = k.CentreY();
    // One pixel under half the shorter side, so that the edge ring of radius r + 1 still fits
    // inside the key's rectangle.
    const float r = std::min(k.Width(), k.Height()) / 2 - 1;
    const RectF bounds{cx - r, cy - r, cx + r, cy + r};
    c.FillCircle(cx, cy, r + 1, Solid(kKeyEdge));
    c.FillCircle(cx, cy, r, VerticalGradient(bounds, Hex(0x5a5f69), Hex(0x30343a)));
    for (int i = 0; i < 36; ++i) {  // grip ridges
        // 36 ridges, one every π/18 radians (10 degrees), each reaching from 78% to 95% of the
        // radius.
        const float a = static_cast<float>(i) * 3.14159265f / 18;
        c.Line(cx + std::cos(a) * r * 0.78f, cy + std::sin(a) * r * 0.78f,
               cx + std::cos(a) * r * 0.95f, cy + std::sin(a) * r * 0.95f, 1,
               Solid(Hex(0x000000, 0.28f)));
    }
    c.FillCircle(cx, cy, r * 0.56f, VerticalGradient(bounds, Hex(0x2a2d33), Hex(0x3a3e46)));
    c.StrokeCircle(cx, cy, r * 0.56f, 1, Solid(Hex(0x1a1c1f)));
    if (lit) {
        // The lit ring sits between the ridges and the rim and covers part of both.
        c.StrokeCircle(cx, cy, r * 0.86f, 3, Solid(Hex(0x3d8bff, 0.85f)));
        c.FillCircle(cx, cy, r * 0.2f, Solid(kAccent));
    }
}

void DrawTouchPad(Canvas& c, const RectF& k) {
    c.FillRoundRect(k, 10, VerticalGradient(k, Hex(0x2a2d33), Hex(0x202226)));
    c.StrokeRoundRect(k.Inset(0.5f), 10, 1, Solid(Hex(0x4d525c)));
    c.StrokeRoundRect(k.Inset(2), 8, 1, Solid(Hex(0x000000, 0.3f)));
    // Three dots 8 pixels apart, centred on the pad and 12 pixels below its top.
    for (int i = 0; i < 3; ++i) {
        c.FillCircle(k.CentreX() - 8 + static_cast<float>(i) * 8, k.top + 12, 1.6f,
                     Solid(Hex(0x7d8594, 0.8f)));
    }
}

void DrawSlider(Canvas& c, const RectF& k) {
    // Half the shorter side rounds both ends fully, which makes a pill.
    const float radius = std::min(k.Width(), k.Height()) / 2;
    c.FillRoundRect(k, radius, Solid(Hex(0x24272c)));
    c.StrokeRoundRect(k.Inset(0.5f), radius, 1, Solid(Hex(0x5b616c)));
}

void DrawSoftKeyArea(Canvas& c, const RectF& area, const std::vector<LayoutKey>& bands, bool lit) {
    c.FillRoundRect(area, 6, Solid(lit ? Hex(0x3d8bff, 0.22f) : Hex(0x202328)));
    c.StrokeRoundRect(area.Inset(0.5f), 6, 1, Solid(lit ? kAccent : Hex(0x474c56)));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        RectF b = ToF(bands[i].rect);
        if (lit)
            b = RectF{b.left - area.left, b.top - area.top, b.right - area.left,
                      b.bottom - area.top};
        // A band at least as wide as it is tall counts as horizontal and gets a vertical separator
        // on its left edge; a taller band gets one on its top edge. Either separator stops 6
        // pixels short of each end, and the first band gets none.
        const bool horizontal = b.Width() >= b.Height();
        if (i > 0) {
            if (horizontal) {
                c.Line(b.left, b.top + 6, b.left, b.bottom - 6, 1, Solid(Hex(0x50555f, 0.9f)));
            } else {
                c.Line(b.left + 6, b.top, b.right - 6, b.top, 1, Solid(Hex(0x50555f, 0.9f)));
            }
        }
        c.StrokeCircle(b.CentreX(), b.CentreY(), 3.2f, 1.2f,
                       Solid(lit ? Hex(0xffffff) : Hex(0x7d8594)));
    }
}

// A small name plate where a product carries its logo.
void DrawNamePlate(Canvas& c, float cx, float cy) {
    c.FillRoundRect(RectF{cx - 16, cy - 2, cx + 16, cy + 2}, 2, Solid(Hex(0x9aa1ad, 0.35f)));
}

// LED and battery gauge, in the lower right corner when the bezel there is wide enough,
// otherwise in the upper one.
void DrawIndicators(Canvas& c, const DeviceCaps& caps, const RectF& area) {
    // x starts 22 pixels from the right edge and moves 18 pixels further left after an LED, so the
    // battery sits to the left of the LED.
    float x = static_cast<float>(c.Width()) - 22;
    const float below = static_cast<float>(c.Height()) - area.bottom;
    // Example: with a height of 300 and an area bottom of 260, below is 40 and the indicators sit
    // at y 280; with a bezel under 18 pixels they sit at y 14.
    const float y = below >= 18 ? area.bottom + below / 2 : 14;
    if (caps.LED) {
        c.FillCircle(x, y, 5, Solid(Hex(0x39d98a, 0.18f)));
        c.FillCircle(x, y, 2.6f, Solid(kLed));
        x -= 18;
    }
    if (caps.battery) {
        // A 16 by 9 cell centred one pixel left of x, with a small terminal on its right and a
        // fill 2 pixels inside, stopping 5 pixels short of the right.
        const RectF cell{x - 9, y - 4.5f, x + 7, y + 4.5f};
        c.StrokeRoundRect(cell, 1.5f, 1.2f, Solid(Hex(0x9aa1ad)));
        c.FillRoundRect(RectF{cell.right + 1, y - 2, cell.right + 2.5f, y + 2}, 0.5f,
                        Solid(Hex(0x9aa1ad)));
        c.FillRoundRect(RectF{cell.left + 2, cell.top + 2, cell.right - 5, cell.bottom - 2}, 0.5f,
                        Solid(kLed));
    }
}

// Decorative typing keys of a tablet keyboard, between its express key row and its pen area.
void DrawKeyboardKeys(Canvas& c, const RectF& region) {
    const int rows = 5;
    const float gap = 6;
    // The region's height is shared among the rows after the four gaps: a region 200 high gives
    // keys 35.2 high.
    const float keyH = (region.Height() - gap * (rows - 1)) / rows;
    const int perRow[rows] = {12, 12, 11, 10, 7};
    for (int r = 0; r < rows; ++r) {
        const float top = region.top + static_cast<float>(r) * (keyH + gap);
        const int n = perRow[r];
        // Each row spreads its own key count across the full width, so rows with fewer keys get
        // wider keys.
        const float keyW =
            (region.Width() - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
        for (int i = 0; i < n; ++i) {
            const float left = region.left + static_cast<float>(i) * (keyW + gap);
            const RectF k{left, top, left + keyW, top + keyH};
            c.FillRoundRect(k.Inset(-1), 4, Solid(Hex(0x17181b)));
            c.FillRoundRect(k, 3.5f, VerticalGradient(k, Hex(0x33363c), Hex(0x2a2d32)));
        }
    }
}

bool DrawTablet(const std::string& type, const DeviceLayout& layout, const DeviceCaps& caps,
                const Json::Value& layoutRow, const Json::Value& factory,
                const std::string& folder) {
    // The drawing order decides what covers what: body, keyboard keys, active area, keys, soft key
    // area, indicators, then name plate.
    Canvas c(layout.width, layout.height);
    DrawBody(c);
    const RectF area = ToF(layout.workArea);
    // Types whose name starts with this prefix get decorative typing keys in the space left of the
    // active area.
    if (type.rfind("VELTRA_K", 0) == 0) {
        float keysBottom = 0;
        for (const LayoutKey& k : layout.hardKeys)
            keysBottom = std::max(keysBottom, static_cast<float>(k.rect.bottom));
        DrawKeyboardKeys(
            c, RectF{20, keysBottom + 22, area.left - 26, static_cast<float>(layout.height) - 22});
    }
    DrawActiveArea(c, area, caps.isMonitor);

    for (const LayoutKey& k : layout.hardKeys) {
        if (caps.IsTouchHKey) {
            DrawTouchKey(c, ToF(k.rect), false);
        } else {
            DrawHardKey(c, ToF(k.rect));
        }
    }
    // A multi key's kind is looked up by its position in the layout, under "MKey<i>" of this type
    // in the factory table.
    const Json::Value& mkeys = JsonMember(JsonMember(factory, type), "MKeys");
    for (std::size_t i = 0; i < layout.multiKeys.size(); ++i) {
        const int kind = JsonInt(JsonMember(mkeys, "MKey" + std::to_string(i)), "MKeyType");
        const RectF k = ToF(layout.multiKeys[i].rect);
        // Kind 32 is drawn as a touch pad and kind 1 as a slider; any other value is drawn as a
        // rotary ring.
        if (kind == 32) {
            DrawTouchPad(c, k);
        } else if (kind == 1) {
            DrawSlider(c, k);
        } else {
            DrawRotary(c, k, false);
        }
    }
    if (JsonHasMember(layoutRow, "SKeyArea")) {
        DrawSoftKeyArea(c, ToF(PosOf(JsonMember(layoutRow, "SKeyArea"))), layout.softKeys, false);
    }
    DrawIndicators(c, caps, area);
    const float below = static_cast<float>(layout.height) - area.bottom;
    // The name plate follows the same 18-pixel bezel rule as the indicators and is centred under
    // the area.
    if (below >= 18) DrawNamePlate(c, area.CentreX(), area.bottom + below / 2);
    // A failed write ends the type before any status picture is drawn.
    if (!c.WritePng(folder + "/" + type + ".png")) return false;

    // Status pictures: the key as it looks lit, at the size of its rectangle.
    const Json::Value& hkeys = JsonMember(layoutRow, "HKeys");
    // Every slot from key0 up to kLayoutKeySlots is checked; a slot whose status picture name is
    // empty gets no picture.
    for (int n = 0; n < kLayoutKeySlots; ++n) {
        const Json::Value& item = JsonMember(hkeys, "key" + std::to_string(n));
        const std::string file = JsonString(item, "StatuImg");
        if (file.empty()) continue;
        const LayoutRect r = PosOf(item);
        Canvas lit(r.right - r.left, r.bottom - r.top);
        if (caps.IsTouchHKey) {
            DrawTouchKey(lit, Local(r), true);
        } else {
            DrawHardKey(lit, Local(r));
            // A hard key has no lit face of its own, so its lit look is an accent ring 2 pixels
            // wide.
            lit.StrokeRoundRect(Local(r).Inset(1), 5, 2, Solid(kAccent));
        }
        if (!lit.WritePng(folder + "/" + file)) return false;
    }
    // Multi key status pictures are always drawn as lit rotaries, whatever kind the key has.
    for (std::size_t i = 0; i < layout.multiKeys.size(); ++i) {
        const std::string file = JsonString(
            JsonMember(JsonMember(layoutRow, "MKeys"), "key" + std::to_string(i)), "StatuImg");
        if (file.empty()) continue;
        const LayoutRect& r = layout.multiKeys[i].rect;
        Canvas lit(r.right - r.left, r.bottom - r.top);
        DrawRotary(lit, Local(r), true);
        if (!lit.WritePng(folder + "/" + file)) return false;
    }
    const std::string areaFile = JsonString(JsonMember(layoutRow, "SKeyArea"), "StatuImg");
    // Drawn only when the area names a picture and the layout has soft keys.
    if (!areaFile.empty() && !layout.softKeys.empty()) {
        const LayoutRect r = PosOf(JsonMember(layoutRow, "SKeyArea"));
        Canvas lit(r.right - r.left, r.bottom - r.top);
        DrawSoftKeyArea(lit, Local(r), layout.softKeys, true);
        if (!lit.WritePng(folder + "/" + areaFile)) return false;
    }
    return true;
}

bool DrawPen(const std::string& type, const DeviceLayout& layout, const std::string& folder) {
    Canvas c(layout.width, layout.height);
    const float w = static_cast<float>(layout.width);
    const float top = 28;
    const float bottom = 62;
    const float cy = (top + bottom) / 2;
    // More than three hard keys, the tip included, means the pen has an eraser end, and the barrel
    // is shortened to leave room for its cap.
    const bool eraser = layout.hardKeys.size() > 3;
    // The barrel spans y 28 to 62 and starts at x 56, so it overlaps the end of the tip cone.
    const RectF barrel{56, top, w - (eraser ? 36.0f : 10.0f), bottom};
    // Cylinder shading: light band above the middle, darker towards the lower edge.
    const Paint shade = [&](float, float y) {
        // t is 0 at the top edge and 1 at the bottom. The shade brightens over the first 30% and
        // darkens over the rest, so y 38.2 gives t 0.3, the lightest point.
        const float t = (y - top) / (bottom - top);
        if (t < 0.3f) return Mix(Hex(0x474b53), Hex(0x5f646e), t / 0.3f);
        return Mix(Hex(0x5f646e), Hex(0x1b1d21), (t - 0.3f) / 0.7f);
    };
    // Tip cone and nib.
    c.FillDistance(
        RectF{14, top, 60, bottom},
        [&](float x, float y) {
            // The cone's half height grows linearly from 4 at x 18 to 17 at x 58. Taking the
            // maximum with the two cuts at x 18 and x 60 trims the shape to a trapezoid.
            const float t = std::clamp((x - 18) / (58 - 18), 0.0f, 1.0f);
            const float half = 4 + t * ((bottom - top) / 2 - 4);
            return std::max({std::fabs(y - cy) - half, 18 - x, x - 60});
        },
        shade);
    // The nib is drawn after the cone and reaches left of it, from x 8.
    c.FillRoundRect(RectF{8, cy - 2.2f, 20, cy + 2.2f}, 2, Solid(Hex(0xb9bec6)));
    c.FillRoundRect(barrel, 9, shade);
    // Rubber grip with fine ridges.
    const RectF grip{60, top + 0.5f, 128, bottom - 0.5f};
    c.FillRoundRect(grip, 3, [&](float x, float y) {
        Rgba base = Mix(shade(x, y), Hex(0x15161a), 0.55f);
        // x is the pixel centre, so every fourth pixel column is darkened by a quarter, which
        // makes the ridges.
        if (static_cast<int>(x) % 4 == 0) base = Mix(base, Hex(0x000000), 0.25f);
        return base;
    });
    if (eraser) {
        const RectF cap{w - 40, top + 3, w - 8, bottom - 3};
        c.FillRoundRect(cap, 7,
                        [&](float x, float y) { return Mix(shade(x, y), Hex(0x2a2d33), 0.4f); });
        c.Line(w - 40, top + 3, w - 40, bottom - 3, 1.5f, Solid(Hex(0xb9bec6, 0.8f)));
    }
    c.Line(barrel.right - 90, top + 1, barrel.right - 90, bottom - 1, 1.5f,
           Solid(Hex(0xb9bec6, 0.7f)));
    for (std::size_t i = 1; i < layout.hardKeys.size(); ++i) {  // key0 is the tip, not a button
        const RectF k = ToF(layout.hardKeys[i].rect);
        // Each side button gets a dark rim one pixel wide, a gradient face and a highlight 1.3
        // pixels below its top.
        c.FillRoundRect(k.Inset(-1), 6, Solid(Hex(0x141518)));
        c.FillRoundRect(k, 5, VerticalGradient(k, Hex(0x6a707b), Hex(0x3e434b)));
        c.Line(k.left + 4, k.top + 1.3f, k.right - 4, k.top + 1.3f, 1, Solid(Hex(0xffffff, 0.2f)));
    }
    return c.WritePng(folder + "/" + type + ".png");
}

bool ReadBytes(const char* path, std::vector<std::uint8_t>* bytes) {
    if (!ReadWholeFile(path, bytes)) {
        // Names the file that could not be read before the run stops.
        std::fprintf(stderr, "make_devimg: cannot read %s\n", path);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Exit code 2 means wrong usage; 1 means an unreadable or invalid table, a bad picture size or
    // a failed write.
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: make_devimg TabletCfg.dt TabletLayout.dt EKeySetting.dt outdir\n");
        return 2;
    }
    std::vector<std::uint8_t> capsBytes, layoutBytes, factoryBytes;
    if (!ReadBytes(argv[1], &capsBytes) || !ReadBytes(argv[2], &layoutBytes) ||
        !ReadBytes(argv[3], &factoryBytes)) {
        return 1;
    }
    ZCapabilityTable caps;
    ZLayoutTable layouts(&caps);
    Json::Value factory;
    // Short-circuit order loads the capability table before the layout table, which holds a
    // pointer to it.
    if (!caps.Load(capsBytes) || !layouts.Load(layoutBytes, "") ||
        !ParseJsonBytes(factoryBytes, &factory)) {
        std::fprintf(stderr, "make_devimg: a table is not valid JSON\n");
        return 1;
    }
    const std::string out = argv[4];
    for (const std::string& type : layouts.Rows().getMemberNames()) {
        // The EKeyView row gets no picture.
        if (type == "EKeyView") continue;
        DeviceLayout layout;
        layouts.GetDeviceLayout(type, &layout);
        // A picture needs a positive size; one row without it ends the run, and later types are
        // not drawn.
        if (layout.width <= 0 || layout.height <= 0) {
            std::fprintf(stderr, "make_devimg: %s has no picture size\n", type.c_str());
            return 1;
        }
        const std::string folder = out + "/" + type;
        // Creates any missing parent folders; this overload throws on failure instead of returning
        // an error.
        std::filesystem::create_directories(folder);
        DeviceCaps row;
        // A type that has a capability row is drawn as a tablet, and any other type as a pen.
        const bool ok =
            caps.GetDeviceCaps(type, &row)
                ? DrawTablet(type, layout, row, JsonMember(layouts.Rows(), type), factory, folder)
                : DrawPen(type, layout, folder);
        // The first failure ends the run; the pictures already written for earlier types stay on
        // disk.
        if (!ok) {
            std::fprintf(stderr, "make_devimg: cannot write the pictures of %s\n", type.c_str());
            return 1;
        }
    }
    return 0;
}
