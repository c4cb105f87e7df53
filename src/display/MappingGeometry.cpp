/*
 * Pure geometry behind the mapping control, shared by no state. ComputeTabletBox and LayoutScreens
 * place the tablet box and the screen thumbnails inside the control. DrawableRecord clamps a
 * stored record before ScreenAreaRect and TabletAreaRect turn its fractions into pixels, and
 * RotateDrawing turns the tablet drawing for display. HitTest and DragRect follow the mouse, and
 * ScreenFractions and TabletFractions turn the dragged rectangles back into fractions.
 * ApplyScreenRatio and ApplyAllTablet set the tablet fractions as presets.
 */
#include "display/MappingGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mapping {

namespace {

// Truncates toward zero: -2.7 gives -2, where Round gives -3, and Round(2.5) gives 3 while
// Round(-2.5) gives -2.
std::int32_t Trunc(double v) {
    return static_cast<std::int32_t>(v);
}
// Rounds half up, the same way on both sides of zero.
std::int32_t Round(double v) {
    return static_cast<std::int32_t>(std::floor(v + 0.5));
}

// Cosine and sine of a whole angle; the right angles are exact, so a turned rectangle lands on
// whole pixels instead of one pixel short.
void CosSin(std::int32_t angle, double* c, double* s) {
    // Brings any angle into 0..359: -90 gives 270, and 450 gives 90.
    const std::int32_t a = ((angle % 360) + 360) % 360;
    switch (a) {
        case 0:
            *c = 1, *s = 0;
            return;
        case 90:
            *c = 0, *s = 1;
            return;
        case 180:
            *c = -1, *s = 0;
            return;
        case 270:
            *c = 0, *s = -1;
            return;
        default: {
            const double rad = a * 3.14159265358979323846 / 180.0;
            *c = std::cos(rad);
            *s = std::sin(rad);
        }
    }
}

struct Fractions {
    double lo;
    double hi;
};

Fractions DrawableRange(double lo, double hi) {
    // A NaN or infinite bound makes the whole range.
    if (!std::isfinite(lo) || !std::isfinite(hi)) {
        return {0.0, 1.0};
    }
    lo = std::clamp(lo, 0.0, 1.0);
    hi = std::clamp(hi, 0.0, 1.0);
    // A reversed range (0.8, 0.2) becomes (0.2, 0.8); (1.5, 2.0) clamps to (1, 1) and, being
    // empty, becomes 0..1.
    if (lo > hi) {
        std::swap(lo, hi);
    }
    if (lo == hi) {
        return {0.0, 1.0};
    }
    return {lo, hi};
}

double Ratio(std::int32_t part, std::int32_t whole) {
    // A zero size gives fraction 0 instead of dividing by zero.
    return whole != 0 ? static_cast<double>(part) / whole : 0.0;
}

}  // namespace

TabletBox ComputeTabletBox(const Rect& control, const std::optional<TabletLayout>& layout,
                           std::int32_t pictureWidth, std::int32_t pictureHeight,
                           std::int32_t previousWidth) {
    std::int32_t width = previousWidth;
    if (layout && layout->width > 0 && layout->height > 0) {
        // The product is taken in 64 bits; a 600×400 layout gives a width of 200·600/400 = 300.
        width = static_cast<std::int32_t>(std::int64_t{kTabletBoxHeight} * layout->width /
                                          layout->height);
    } else if (pictureWidth > 0 && pictureHeight > 0) {
        width = static_cast<std::int32_t>(std::int64_t{kTabletBoxHeight} * pictureWidth /
                                          pictureHeight);
    }
    TabletBox out;
    out.box.left = control.left + (control.Width() - width) / 2;
    // The box ends one pixel above the control's bottom, and it is centred horizontally with any
    // odd remainder truncated.
    out.box.top = control.bottom - kTabletBoxHeight - 1;
    out.box.right = out.box.left + width;
    out.box.bottom = out.box.top + kTabletBoxHeight;
    out.workArea = out.box;
    if (layout && layout->width > 0 && layout->height > 0) {
        // These scale picture pixels to box pixels: with a 600-wide layout in a 300-wide box, fx
        // is 0.5, so a work-area left of 60 lands 30 pixels right of box.left.
        const float fx = static_cast<float>(width) / static_cast<float>(layout->width);
        const float fy = static_cast<float>(kTabletBoxHeight) / static_cast<float>(layout->height);
        const Rect& a = layout->workArea;
        out.workArea = {out.box.left + Trunc(static_cast<float>(a.left) * fx),
                        out.box.top + Trunc(static_cast<float>(a.top) * fy),
                        out.box.left + Trunc(static_cast<float>(a.right) * fx),
                        out.box.top + Trunc(static_cast<float>(a.bottom) * fy)};
    }
    return out;
}

ScreensLayout LayoutScreens(const Rect& control, std::int32_t tabletBoxHeight,
                            const std::vector<DisplayInfo>& displays) {
    ScreensLayout out;
    if (displays.empty()) {
        out.status = ScreensStatus::kNoDisplays;
        return out;
    }
    const std::int32_t w = control.Width();
    const std::int32_t h = control.Height();
    if (w <= 0 || h <= 0) {
        out.status = ScreensStatus::kEmptyControl;
        return out;
    }
    Rect u;  // starts as the empty rectangle at the origin, so it always holds (0, 0)
    for (const DisplayInfo& d : displays) {
        // With displays at (-1920, 0) 1920×1080 and (0, 0) 2560×1440, u is (-1920, 0, 2560, 1440),
        // 4480 wide.
        u.left = std::min(u.left, d.x);
        u.top = std::min(u.top, d.y);
        u.right = std::max(u.right, d.x + d.width);
        u.bottom = std::max(u.bottom, d.y + d.height);
    }
    if (u.Width() <= 0 || u.Height() <= 0) {
        out.status = ScreensStatus::kEmptyUnion;
        return out;
    }
    // The height leaves the tablet box plus a 10-pixel gap. For an 800×600 control, a 200 box and
    // that union, height 390 gives width 1213 > 780, so width becomes 780 and height 780·1440/4480
    // = 250.
    std::int64_t height = std::max(0, h - tabletBoxHeight - 10);
    std::int64_t width = height * u.Width() / u.Height();
    if (width > w - 20) {
        width = std::max(0, w - 20);
        height = width * u.Height() / u.Width();
    }
    out.box.left = control.left + (w - static_cast<std::int32_t>(width)) / 2;
    out.box.top = control.top;
    out.box.right = out.box.left + static_cast<std::int32_t>(width);
    out.box.bottom = control.top + static_cast<std::int32_t>(height);
    const double s = static_cast<double>(width) / u.Width();
    // This offset puts the union's top-left corner at the box's top-left corner; each thumbnail
    // edge is truncated separately.
    const std::int32_t ox = Trunc(out.box.left - u.left * s);
    const std::int32_t oy = Trunc(out.box.top - u.top * s);
    for (const DisplayInfo& d : displays) {
        out.thumbnails.push_back({Trunc(d.x * s + ox), Trunc(d.y * s + oy),
                                  Trunc((d.x + d.width) * s + ox),
                                  Trunc((d.y + d.height) * s + oy)});
    }
    return out;
}

bool Contains(const Rect& rect, std::int32_t x, std::int32_t y) {
    // Half-open: the right and bottom edges are outside.
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

Rect Normalised(const Rect& rect) {
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
            std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
}

MappingRecord DrawableRecord(const MappingRecord& record) {
    MappingRecord out = record;
    const Fractions sx = DrawableRange(record.screenLeft, record.screenRight);
    const Fractions sy = DrawableRange(record.screenTop, record.screenBottom);
    const Fractions tx = DrawableRange(record.tabletLeft, record.tabletRight);
    const Fractions ty = DrawableRange(record.tabletTop, record.tabletBottom);
    out.screenLeft = sx.lo, out.screenRight = sx.hi;
    out.screenTop = sy.lo, out.screenBottom = sy.hi;
    out.tabletLeft = tx.lo, out.tabletRight = tx.hi;
    out.tabletTop = ty.lo, out.tabletBottom = ty.hi;
    const std::int32_t r = record.rotateAngle;
    // Any other angle, such as 45, draws as 0.
    out.rotateAngle = (r == 0 || r == 90 || r == 180 || r == 270) ? r : 0;
    out.screenNum = std::max(0, record.screenNum);
    return out;
}

std::int32_t SelectedThumbnail(std::int32_t screenNum, std::size_t thumbnailCount) {
    if (thumbnailCount == 0) {
        return -1;
    }
    // For example, screen 3 with 2 thumbnails selects 0.
    return screenNum >= 0 && static_cast<std::size_t>(screenNum) < thumbnailCount ? screenNum : 0;
}

Rect ScreenAreaRect(const Rect& t, const MappingRecord& record) {
    // Fractions times the thumbnail size, rounded: screenLeft 0.25 of a 200-wide thumbnail gives
    // left + 50.
    return {t.left + Round(record.screenLeft * t.Width()),
            t.top + Round(record.screenTop * t.Height()),
            t.left + Round(record.screenRight * t.Width()),
            t.top + Round(record.screenBottom * t.Height())};
}

Rect TabletAreaRect(const Rect& w, const MappingRecord& record) {
    return {w.left + Round(record.tabletLeft * w.Width()),
            w.top + Round(record.tabletTop * w.Height()),
            w.left + Round(record.tabletRight * w.Width()),
            w.top + Round(record.tabletBottom * w.Height())};
}

RotatedDrawing RotateDrawing(const Rect& box, const Rect& workArea, const Rect& tabletArea,
                             std::int32_t angle) {
    double c = 1;
    double s = 0;
    CosSin(angle, &c, &s);
    const std::int32_t cx = (box.left + box.right) / 2;
    const std::int32_t cy = (box.top + box.bottom) / 2;
    const auto turn = [&](const Rect& r) {
        const auto x = [&](std::int32_t px, std::int32_t py) {
            // With angle 90 (c 0, s 1), (cx+10, cy) goes to (cx, cy+10), a clockwise turn when y
            // points down. Only two opposite corners are turned, and Normalised reorders them.
            return Trunc(cx + (px - cx) * c - (py - cy) * s);
        };
        const auto y = [&](std::int32_t px, std::int32_t py) {
            return Trunc(cy + (px - cx) * s + (py - cy) * c);
        };
        return Normalised(
            {x(r.left, r.top), y(r.left, r.top), x(r.right, r.bottom), y(r.right, r.bottom)});
    };
    RotatedDrawing out{turn(box), turn(workArea), turn(tabletArea)};
    const std::int32_t rw = out.box.Width();
    const std::int32_t rh = out.box.Height();
    // A degenerate turned box is returned without scaling.
    if (rw <= 0 || rh <= 0) {
        return out;
    }
    const std::int32_t mx = (out.box.left + out.box.right) / 2;
    const std::int32_t my = (out.box.top + out.box.bottom) / 2;
    const std::int32_t bh = box.Height();
    // This keeps the turned aspect at the unrotated height: a 300×200 box turned 90 is 200×300,
    // newWidth is 200·200/300 = 133, and the result is about 133×200.
    const std::int32_t newWidth = static_cast<std::int32_t>(std::int64_t{bh} * rw / rh);
    const double sx = static_cast<double>(newWidth) / rw;
    const double sy = static_cast<double>(bh) / rh;
    const auto fit = [&](Rect* r) {
        r->left = Round((r->left - mx) * sx) + mx;
        r->right = Round((r->right - mx) * sx) + mx;
        r->top = Round((r->top - my) * sy) + my;
        r->bottom = Round((r->bottom - my) * sy) + my;
    };
    fit(&out.box);
    fit(&out.workArea);
    fit(&out.tabletArea);
    return out;
}

HitCode HitTest(const Rect& r, std::int32_t x, std::int32_t y) {
    // Strict tests leave the corners out of every edge band. The bands reach 2 pixels either side
    // of an edge, and top is tried first, then bottom, left and right.
    const bool acrossX = r.left < x && x < r.right;
    const bool acrossY = r.top < y && y < r.bottom;
    if (acrossX && r.top - kEdgeGrip < y && y < r.top + kEdgeGrip) {
        return kHitTop;
    }
    if (acrossX && r.bottom - kEdgeGrip < y && y < r.bottom + kEdgeGrip) {
        return kHitBottom;
    }
    if (acrossY && r.left - kEdgeGrip < x && x < r.left + kEdgeGrip) {
        return kHitLeft;
    }
    if (acrossY && r.right - kEdgeGrip < x && x < r.right + kEdgeGrip) {
        return kHitRight;
    }
    return Contains(r, x, y) ? kHitInside : kHitNone;
}

Rect DragRect(const Rect& rect, HitCode hit, std::int32_t x, std::int32_t y, std::int32_t dx,
              std::int32_t dy, const Rect& b) {
    Rect r = rect;
    switch (hit) {
        case kHitLeft:
            // The edge follows the pointer but stays kMinAreaSize away: with right 100 and x 98,
            // left becomes 95.
            r.left = std::min(x, r.right - kMinAreaSize);
            break;
        case kHitRight:
            r.right = std::max(x, r.left + kMinAreaSize);
            break;
        case kHitTop:
            r.top = std::min(y, r.bottom - kMinAreaSize);
            break;
        case kHitBottom:
            r.bottom = std::max(y, r.top + kMinAreaSize);
            break;
        case kHitInside:
            // Moves, then slides back inside while keeping the size: with left -7 and b.left 0 the
            // whole rectangle shifts by +7.
            r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
            if (r.left < b.left) {
                r.right += b.left - r.left, r.left = b.left;
            } else if (r.right > b.right) {
                r.left -= r.right - b.right, r.right = b.right;
            }
            if (r.top < b.top) {
                r.bottom += b.top - r.top, r.top = b.top;
            } else if (r.bottom > b.bottom) {
                r.top -= r.bottom - b.bottom, r.bottom = b.bottom;
            }
            break;
        default:
            // Other hit codes return the rectangle unchanged, skipping the clamps.
            return rect;
    }
    // A rectangle larger than the bounds is cut down here.
    r.left = std::clamp(r.left, b.left, b.right);
    r.right = std::clamp(r.right, b.left, b.right);
    r.top = std::clamp(r.top, b.top, b.bottom);
    r.bottom = std::clamp(r.bottom, b.top, b.bottom);
    return r;
}

void ScreenFractions(const Rect& a, const Rect& t, MappingRecord* record) {
    // The inverse of ScreenAreaRect: left 50 in a thumbnail at 0 that is 200 wide gives 0.25.
    record->screenLeft = Ratio(a.left - t.left, t.Width());
    record->screenRight = Ratio(a.right - t.left, t.Width());
    record->screenTop = Ratio(a.top - t.top, t.Height());
    record->screenBottom = Ratio(a.bottom - t.top, t.Height());
}

void TabletFractions(const Rect& a, const Rect& w, std::int32_t rotation, MappingRecord* record) {
    const double fx1 = Ratio(a.left - w.left, w.Width());
    const double fx2 = Ratio(a.right - w.left, w.Width());
    const double fy1 = Ratio(a.top - w.top, w.Height());
    const double fy2 = Ratio(a.bottom - w.top, w.Height());
    MappingRecord& r = *record;
    // Undoes the drawing turn. At 180 a drawn x range of 0.1..0.3 gives tablet 0.7..0.9; at 90 the
    // tablet's x comes from the drawn y, and its top is 1 - fx2.
    switch (rotation) {
        case 90:
            r.tabletLeft = fy1, r.tabletRight = fy2, r.tabletTop = 1 - fx2,
            r.tabletBottom = 1 - fx1;
            break;
        case 180:
            r.tabletLeft = 1 - fx2, r.tabletRight = 1 - fx1;
            r.tabletTop = 1 - fy2, r.tabletBottom = 1 - fy1;
            break;
        case 270:
            r.tabletLeft = 1 - fy2, r.tabletRight = 1 - fy1, r.tabletTop = fx1,
            r.tabletBottom = fx2;
            break;
        default:
            r.tabletLeft = fx1, r.tabletRight = fx2, r.tabletTop = fy1, r.tabletBottom = fy2;
            break;
    }
    SnapTabletFractions(record);
}

void SnapTabletFractions(MappingRecord* r) {
    const auto low = [](double* v) {
        // Only left and top are pulled to 0, and right and bottom to 1: 0.0005 becomes 0 and
        // 0.9995 becomes 1.
        if (*v < kSnap) {
            *v = 0.0;
        }
    };
    const auto high = [](double* v) {
        if (*v > 1.0 - kSnap) {
            *v = 1.0;
        }
    };
    low(&r->tabletLeft);
    low(&r->tabletTop);
    high(&r->tabletRight);
    high(&r->tabletBottom);
}

void ApplyScreenRatio(std::int32_t monitorWidth, std::int32_t monitorHeight, std::uint32_t maxX,
                      std::uint32_t maxY, MappingRecord* record) {
    const float mw = static_cast<float>(monitorWidth);
    // A zero monitor height is replaced with 1000 so that the division stays finite.
    const float mh = monitorHeight != 0 ? static_cast<float>(monitorHeight) : 1000.0F;
    float sh = static_cast<float>(record->screenBottom - record->screenTop);
    if (sh < 0.00001F) {
        sh = 1.0F;
    }
    // The pixel aspect of the mapped screen area: a full 1920×1080 screen gives about 1.778.
    const float a = (mw * static_cast<float>(record->screenRight - record->screenLeft)) / (mh * sh);
    // A device that reports no size, or a monitor without width, keeps the whole tablet.
    if (maxX == 0 || maxY == 0 || !(a > 0.0F) || !std::isfinite(a)) {
        ApplyAllTablet(record);
        return;
    }
    const float t = static_cast<float>(maxX) / static_cast<float>(maxY);
    // A screen area wider than the tablet uses the full width and a centred band: with a 1.778 and
    // a 16000×10000 tablet (t 1.6), t/a is 0.9, so top is 0.05 and bottom 0.95.
    if (a > t) {
        record->tabletLeft = 0.0, record->tabletRight = 1.0;
        record->tabletTop = (1.0F - t / a) * 0.5F;
        record->tabletBottom = (1.0F + t / a) * 0.5F;
    } else {
        record->tabletTop = 0.0, record->tabletBottom = 1.0;
        record->tabletLeft = (1.0F - a / t) * 0.5F;
        record->tabletRight = (1.0F + a / t) * 0.5F;
    }
    // Uses <= here, so exactly 0.001 also becomes 0.
    if (record->tabletLeft <= kSnap) {
        record->tabletLeft = 0.0;
    }
    if (record->tabletTop <= kSnap) {
        record->tabletTop = 0.0;
    }
    SnapTabletFractions(record);
}

void ApplyAllTablet(MappingRecord* record) {
    record->tabletLeft = 0.0;
    record->tabletRight = 1.0;
    record->tabletTop = 0.0;
    record->tabletBottom = 1.0;
}

}  // namespace mapping
