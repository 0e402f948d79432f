/*
 * Draws the launcher backdrop from elapsed time alone, so no state carries between frames. Twelve
 * nested filled circles build a glow above the centre. Three waves sampled by hero are then
 * stroked in faint colours. Each call asks for another frame within 33 ms, so the animation keeps
 * moving as long as the backdrop is drawn.
 */
#include "src/backdrop.hpp"

#include <cmath>
#include <numbers>

#include "src/app/repaint.hpp"
#include "src/theme.hpp"

namespace kerbwright::backdrop {

std::vector<ImVec2> hero(float phase, float offset, float frequency, const ImRect& area, float baseline,
                         float amplitude) {
    std::vector<ImVec2> points;
    points.reserve(WAVE_POINTS);
    const float w = area.GetWidth(), h = area.GetHeight();
    for (int i = 0; i < WAVE_POINTS; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(WAVE_POINTS - 1);
        float theta = (phase + u + offset) * 2.0f * std::numbers::pi_v<float> * frequency;
        // Two sines mixed 0.72 and 0.28 give an uneven wave; a positive sum lifts the point above
        // the baseline, since screen y grows downward.
        float y = baseline - (0.72f * std::sin(theta) + 0.28f * std::sin(2.7f * theta)) * h * amplitude;
        points.emplace_back(area.Min.x + u * w, y);
    }
    return points;
}

// The fractional part of t/22: t = 33 gives 1.5 − 1 = 0.5.
float phase(float t) { return t > 0 ? t / 22.0f - std::floor(t / 22.0f) : 0.0f; }

namespace {

// Red, green and blue times 0.3, alpha 77.
Colour faint(Colour c) {
    auto m = [](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * 0.3f)); };
    return {m(c.r), m(c.g), m(c.b), 77};
}

}  // namespace

void backdrop(widgets::Ui& ui, const ImRect& area, float t) {
    const float h = area.GetHeight();
    const ImVec2 centre(area.GetCenter().x, area.Min.y + 0.3f * h);
    // Drawn from the largest circle to the smallest, with the glow growing toward the centre: j =
    // 12 has strength 0 and j = 1 gets 11/12 × 0.034.
    for (int j = 12; j >= 1; --j) {
        float f = static_cast<float>(j) / 12.0f;
        ui.paint.circle_filled(centre, 0.55f * h * f, scaled(Palette::highlight(), (1.0f - f) * 0.034f));
    }
    const float p = phase(t);
    float baseline = area.GetCenter().y + 0.26f * h;
    struct Wave {
        float amplitude, frequency, offset;
        Colour colour;
    };
    const Wave waves[] = {{0.115f, 1, 0, Palette::highlight()},
                          {0.07f, 2, 0.35f, Palette::good()},
                          {0.055f, 3, 0.62f, Palette::critical()}};
    for (const Wave& w : waves)
        ui.paint.polyline(hero(p, w.offset, w.frequency, area, baseline, w.amplitude), faint(w.colour), 1.6f);
    app::repaint::within(0.033);
}

}  // namespace kerbwright::backdrop
