/*
 * Rasterises shapes onto a float RGBA canvas and writes the result as a PNG. Every shape is
 * reduced to a signed distance function and handed to FillDistance. FillDistance samples each
 * pixel centre inside the shape's bounds, turns the distance into coverage and blends the paint's
 * colour for that point over the pixel. Pixels stay in straight, non-premultiplied alpha, and
 * WritePng quantises them to 8-bit RGBA, compresses them with zlib and wraps them in IHDR, IDAT
 * and IEND chunks.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <zlib.h>

// The high, middle and low bytes of the value become red, green and blue, each scaled to 0..1.
Rgba Hex(std::uint32_t rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            alpha};
}

// Linear per channel, alpha included; t is not clamped, so a t outside 0..1 extrapolates.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

Paint Solid(const Rgba& colour) {
    return [colour](float, float) { return colour; };
}

Paint VerticalGradient(const RectF& rect, const Rgba& top, const Rgba& bottom) {
    return [rect, top, bottom](float, float y) {
        // t runs from 0 at the top edge to 1 at the bottom and is clamped beyond them, and the
        // height is floored at 1 so a flat rectangle does not divide by zero. Example: top 10,
        // height 20 and y 20 give t 0.5.
        const float t = std::clamp((y - rect.top) / std::max(rect.Height(), 1.0f), 0.0f, 1.0f);
        return Mix(top, bottom, t);
    };
}

float RoundRectDistance(const RectF& rect, float radius, float x, float y) {
    const float hw = rect.Width() / 2;
    const float hh = rect.Height() / 2;
    // The radius is capped at half the width and half the height, so the corner arcs never
    // overlap.
    radius = std::min({radius, hw, hh});
    const float qx = std::fabs(x - rect.CentreX()) - (hw - radius);
    const float qy = std::fabs(y - rect.CentreY()) - (hh - radius);
    // qx and qy measure how far the point lies past the straight part of each side. Example: with
    // rect 0..20 by 0..10 and radius 2, the point (25,5) gives qx 7, qy -3 and a distance of 5,
    // while the centre (10,5) gives -5.
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    return outside + inside - radius;
}

Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}

void Canvas::Blend(int x, int y, const Rgba& colour, float coverage) {
    // Pixels off the canvas and zero coverage are dropped.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0) return;
    Rgba& d = m_pixels[static_cast<std::size_t>(y * m_width + x)];
    const float sa = colour.a * std::min(coverage, 1.0f);
    // Source-over in straight alpha: each colour is weighted by its alpha and the sum is divided
    // by the new alpha. A colour of alpha 0.5 over a transparent pixel keeps its colour and ends
    // with alpha 0.5.
    const float outA = sa + d.a * (1 - sa);
    // Guards the division when both the source and the pixel are fully transparent.
    if (outA <= 0) return;
    d.r = (colour.r * sa + d.r * d.a * (1 - sa)) / outA;
    d.g = (colour.g * sa + d.g * d.a * (1 - sa)) / outA;
    d.b = (colour.b * sa + d.b * d.a * (1 - sa)) / outA;
    d.a = outA;
}

void Canvas::FillDistance(const RectF& bounds, const std::function<float(float, float)>& distance,
                          const Paint& paint) {
    // The bounds are widened by one pixel for the anti-aliased rim and then clipped to the canvas.
    const int x0 = std::max(0, static_cast<int>(std::floor(bounds.left)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(bounds.top)) - 1);
    const int x1 = std::min(m_width, static_cast<int>(std::ceil(bounds.right)) + 1);
    const int y1 = std::min(m_height, static_cast<int>(std::ceil(bounds.bottom)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The distance is sampled at the pixel centre: -0.5 or less gives full coverage, 0 on
            // the edge gives half, and 0.5 or more gives none.
            const float coverage = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
            if (coverage > 0) Blend(x, y, paint(px, py), coverage);
        }
    }
}

void Canvas::FillRoundRect(const RectF& rect, float radius, const Paint& paint) {
    FillDistance(
        rect, [&](float x, float y) { return RoundRectDistance(rect, radius, x, y); }, paint);
}

void Canvas::StrokeRoundRect(const RectF& rect, float radius, float width, const Paint& paint) {
    // The stroke is a band reaching half the width to each side of the outline, so its bounds grow
    // by half the width.
    const RectF outer = rect.Inset(-width / 2);
    FillDistance(
        outer,
        [&](float x, float y) {
            return std::fabs(RoundRectDistance(rect, radius, x, y)) - width / 2;
        },
        paint);
}

void Canvas::FillCircle(float cx, float cy, float radius, const Paint& paint) {
    const RectF bounds{cx - radius, cy - radius, cx + radius, cy + radius};
    FillDistance(
        bounds, [&](float x, float y) { return std::hypot(x - cx, y - cy) - radius; }, paint);
}

void Canvas::StrokeCircle(float cx, float cy, float radius, float width, const Paint& paint) {
    const float r = radius + width;
    const RectF bounds{cx - r, cy - r, cx + r, cy + r};
    FillDistance(
        bounds,
        [&](float x, float y) {
            return std::fabs(std::hypot(x - cx, y - cy) - radius) - width / 2;
        },
        paint);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, const Paint& paint) {
    const RectF bounds{std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width,
                       std::max(y0, y1) + width};
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // Floored so that a zero-length line does not divide by zero; it becomes a round dot whose
    // diameter is the width.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    FillDistance(
        bounds,
        [&](float x, float y) {
            // The point is projected onto the segment and clamped to its ends, which is what gives
            // the round caps.
            const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
            return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - width / 2;
        },
        paint);
}

namespace {

void PutBE32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void Chunk(std::string& png, const char* type, const std::string& data) {
    // The chunk layout is a big-endian data length, then the four type letters and the data, then
    // the CRC-32 of type and data.
    PutBE32(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    png += body;
    PutBE32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                                  static_cast<uInt>(body.size()))));
}

}  // namespace

bool Canvas::WritePng(const std::string& path) const {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(m_height * (m_width * 4 + 1)));
    for (int y = 0; y < m_height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < m_width; ++x) {
            const Rgba& p = m_pixels[static_cast<std::size_t>(y * m_width + x)];
            for (float v : {p.r, p.g, p.b, p.a}) {
                // Each channel is clamped to 0..1 and rounded to 0..255; PNG RGBA also expects
                // straight alpha.
                raw.push_back(static_cast<char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
            }
        }
    }
    // compressBound is the largest zlib output for this input, so compress2 has room; level 9 is
    // the highest compression.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  9) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    // The fixed 8-byte PNG signature.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    PutBE32(header, static_cast<std::uint32_t>(m_width));
    PutBE32(header, static_cast<std::uint32_t>(m_height));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    // True when the stream took every byte.
    return static_cast<bool>(file);
}
