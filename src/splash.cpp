/*
 * Draws the start splash from the elapsed time t alone, so no state is kept between frames. A
 * backdrop, a traced sine wave, a chevron growing out of its apex, an accent bar and the name each
 * ease in on their own schedule, and all are scaled by fade(t). Drawing is redirected to the
 * foreground list and then restored, and a repaint is requested so the animation keeps moving
 * until GONE_AT.
 */
#include "src/splash.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "src/app/repaint.hpp"
#include "src/theme.hpp"

namespace kerbwright::splash {

// p is clamped progress: t=0.35, s0=0, d=0.7 gives p=0.5, q=0.5 and 1−0.125 = 0.875; any t before
// s0 gives 0.
float ease(float t, float s0, float d) {
    float p = std::clamp((t - s0) / d, 0.0f, 1.0f);
    if (p >= 1.0f) return 1.0f;
    float q = 1.0f - p;
    return 1.0f - q * q * q;
}

// The linear fall lasts 0.42 s, which is GONE_AT − FADES_FROM: at t=1.89 the strength is 0.5.
float fade(float t) { return t <= FADES_FROM ? 1.0f : 1.0f - std::clamp((t - FADES_FROM) / 0.42f, 0.0f, 1.0f); }

// An 800 px area gives 176; below 500 px it stays 110 and above about 1091 px it stays 240.
float mark_size(float height) { return std::clamp(0.22f * height, 110.0f, 240.0f); }

std::vector<ImVec2> wave(const ImRect& area, float t) {
    std::vector<ImVec2> points;
    float e1 = ease(t, 0, 1.05f);
    if (e1 <= 0) return points;
    const float s = mark_size(area.GetHeight());
    const float ym = area.GetCenter().y - 0.25f * s;
    // The full wave is 121 points; e1 picks how many are drawn, so e1=0.5 gives points 0 to 60,
    // the left half.
    int n = std::min(static_cast<int>(std::ceil(120.0f * e1)), 120);
    for (int k = 0; k <= n; ++k) {
        float u = static_cast<float>(k) / 120.0f;
        points.emplace_back(area.Min.x + u * area.GetWidth(),
                            ym + 0.05f * s + 0.42f * s * std::sin(-2.0f * std::numbers::pi_v<float> * u));
    }
    return points;
}

void splash(widgets::Ui& ui, const ImRect& area, float t) {
    if (t >= GONE_AT) return;
    const float a = fade(t);
    // The caller's draw list is restored before returning, so only this splash lands in the
    // foreground.
    ImDrawList* outer = ui.paint.into;
    ui.paint.into = ImGui::GetForegroundDrawList();
    ui.paint.rect_filled(area.Min, area.Max, scaled(theme::backdrop(), a));

    const float s = mark_size(area.GetHeight());
    const float cx = area.GetCenter().x, cy = area.GetCenter().y;
    const float xl = cx - 0.575f * s, yt = cy - 0.75f * s, yb = cy + 0.25f * s, ym = cy - 0.25f * s;

    std::vector<ImVec2> traced = wave(area, t);
    if (!traced.empty()) {
        Colour line = scaled(Palette::highlight(), 0.35f * a);
        // The line width drops to 0 once the scaled colour is fully transparent.
        ui.paint.polyline(traced, line, line.a == 0 ? 0.0f : 1.5f);
        ui.paint.circle_filled(traced.back(), 3.0f, scaled(Palette::accent(), a));
    }

    const float e2 = ease(t, 0, 0.7f);
    const float w = std::max(0.16f * s, 2.0f);
    const ImVec2 apex(xl + 0.52f * s, ym);
    // Moves a point from the apex toward its target by e2, so both chevron arms grow out of one
    // point.
    auto toward = [&](ImVec2 target) { return ImVec2(apex.x + e2 * (target.x - apex.x), apex.y + e2 * (target.y - apex.y)); };
    Colour chevron = scaled(Palette::highlight(), a);
    ui.paint.line(apex, toward(ImVec2(xl + 0.08f * s, yt + 0.16f * s)), chevron, w);
    ui.paint.line(apex, toward(ImVec2(xl + 0.08f * s, yb - 0.16f * s)), chevron, w);

    // The bar starts at 0.56 s and the name at 0.66 s, after the chevron has mostly grown.
    if (t > 0.56f) {
        float e3 = ease(t, 0.56f, 0.3f);
        ImVec2 from(xl + 0.66f * s, ym + 0.08f * s);
        ui.paint.rect_filled(from, ImVec2(from.x + 0.34f * s * e3, from.y + 1.15f * w), scaled(Palette::accent(), a), 1.0f);
    }
    if (t > 0.66f) {
        float e4 = ease(t, 0.66f, 0.4f);
        float size = 0.15f * s;
        std::string_view name = "KERBWRIGHT";
        ImVec2 m = ui.measure(name, size, widgets::Face::Mono);
        ui.paint.text(ImVec2(cx - m.x * 0.5f, yb + 0.42f * s - m.y * 0.5f), widgets::Face::Mono, size,
                      scaled(Colour::rgb(255, 255, 255), 0.9f * e4 * a), name);
    }
    ui.paint.into = outer;
    app::repaint::within(0);
}

}  // namespace kerbwright::splash
