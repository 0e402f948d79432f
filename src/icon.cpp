/*
 * Draws the 64 × 64 icon pixel by pixel from distances rather than from stored pixels. A box
 * distance gives a rounded square whose coverage becomes the alpha; distances to the chevron and
 * letter segments give anti-aliased strokes, and a hard rectangle gives the bar. The three colour
 * layers are blended per channel over the backdrop colour.
 */
#include "src/icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kerbwright::icon {

namespace {

struct Segment {
    float x0, y0, x1, y1;
};

constexpr float MARK_HALF_WIDTH = 2.432f;
constexpr Rgb BACKDROP{10, 10, 15};

// The letters K and W, inset by the stroke's half-width so the strokes stay inside their boxes
// (x 14.08..27.52 and 37.12..49.92, y 6.4..19.2).
constexpr std::array<Segment, 7> MARK{{
    {16.512f, 8.832f, 16.512f, 16.768f},
    {25.088f, 8.832f, 16.512f, 12.8f},
    {16.512f, 12.8f, 25.088f, 16.768f},
    {39.552f, 8.832f, 41.536f, 16.768f},
    {41.536f, 16.768f, 43.52f, 11.2f},
    {43.52f, 11.2f, 45.504f, 16.768f},
    {45.504f, 16.768f, 47.488f, 8.832f},
}};
constexpr std::array<Segment, 2> CHEVRON{{{12.8f, 24.32f, 32.f, 40.32f}, {32.f, 40.32f, 12.8f, 56.32f}}};

float distance(const Segment& s, float x, float y) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    // A zero-length segment measures from its first end point.
    float t = len2 > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / len2 : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    return std::hypot(x - (s.x0 + t * dx), y - (s.y0 + t * dy));
}

template <std::size_t N>
float nearest(const std::array<Segment, N>& segments, float x, float y) {
    float best = 1e9f;
    for (const auto& s : segments) best = std::min(best, distance(s, x, y));
    return best;
}

std::uint8_t channel(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 255.f)); }

}  // namespace

Image icon(Rgb chevron, Rgb mark) {
    Image img{SIZE, SIZE, std::vector<std::uint8_t>(SIZE * SIZE * 4, 0)};
    for (int j = 0; j < SIZE; ++j) {
        for (int i = 0; i < SIZE; ++i) {
            const float x = i + 0.5f, y = j + 0.5f;
            // Distance to a box of half-size 17.92 centred at (32, 32); pixels within 14.08 of it
            // are inside, with a one-pixel ramp, so the straight edges reach 17.92 + 14.08 = 32
            // from the centre, the image border, and corners round at radius 14.08.
            const float qx = std::abs(x - 32.f) - 17.92f, qy = std::abs(y - 32.f) - 17.92f;
            const float d = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f);
            const float s = std::clamp(14.08f - d + 0.5f, 0.f, 1.f);
            // Pixels outside keep the buffer's zeros, fully transparent.
            if (s <= 0.f) continue;
            const float cv = std::clamp(3.04f - nearest(CHEVRON, x, y) + 0.5f, 0.f, 1.f);
            // The bar has hard edges with no anti-aliasing.
            const float b = (std::abs(y - 47.36f) <= 3.344f && x >= 38.4f && x <= 56.32f) ? 1.f : 0.f;
            const float lv = std::clamp(MARK_HALF_WIDTH - nearest(MARK, x, y) + 0.5f, 0.f, 1.f);
            // Layers from the back: chevron over backdrop, bar over that, mark on top; bar and
            // mark share colour m.
            auto mix = [&](std::uint8_t back, std::uint8_t a, std::uint8_t m) {
                const float c1 = cv * a + (1 - cv) * back;
                const float c2 = b * m + (1 - b) * c1;
                return channel(lv * m + (1 - lv) * c2);
            };
            auto* px = &img.rgba[(static_cast<std::size_t>(j) * SIZE + i) * 4];
            px[0] = mix(BACKDROP.r, chevron.r, mark.r);
            px[1] = mix(BACKDROP.g, chevron.g, mark.g);
            px[2] = mix(BACKDROP.b, chevron.b, mark.b);
            px[3] = channel(s * 255.f);
        }
    }
    return img;
}

}  // namespace kerbwright::icon
