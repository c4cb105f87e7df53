// A small anti-aliased RGBA canvas for the product drawings of the device pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

// Colour from 0xRRGGBB and an opacity.
Rgba Hex(std::uint32_t rgb, float alpha = 1.0f);
Rgba Mix(const Rgba& a, const Rgba& b, float t);

struct RectF {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Width() const { return right - left; }
    float Height() const { return bottom - top; }
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
    RectF Inset(float d) const { return {left + d, top + d, right - d, bottom - d}; }
};

// Paint of a pixel centre (x, y); lets shapes carry gradients.
using Paint = std::function<Rgba(float x, float y)>;
Paint Solid(const Rgba& colour);
Paint VerticalGradient(const RectF& rect, const Rgba& top, const Rgba& bottom);

class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void FillRoundRect(const RectF& rect, float radius, const Paint& paint);
    void StrokeRoundRect(const RectF& rect, float radius, float width, const Paint& paint);
    void FillCircle(float cx, float cy, float radius, const Paint& paint);
    void StrokeCircle(float cx, float cy, float radius, float width, const Paint& paint);
    // A line with round caps.
    void Line(float x0, float y0, float x1, float y1, float width, const Paint& paint);
    // Any shape given by its signed distance (negative inside), anti-aliased over one pixel.
    void FillDistance(const RectF& bounds, const std::function<float(float, float)>& distance,
                      const Paint& paint);

    bool WritePng(const std::string& path) const;

private:
    void Blend(int x, int y, const Rgba& colour, float coverage);

    int m_width;
    int m_height;
    std::vector<Rgba> m_pixels;  // straight alpha
};

// Signed distance of a point to a rounded rectangle.
float RoundRectDistance(const RectF& rect, float radius, float x, float y);
