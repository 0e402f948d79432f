/*
 * Builds and draws the FFB page: a steering-wheel drawing, the force feedback output judged
 * against clipping, the pedal inputs, gauges of what loads the wheel, the last finished lap, any
 * clipping advice and a steering trace. Figures come from pure functions such as headline, the
 * gauge builders, the line builders and wheel_shape. The panel helpers and page call these in
 * screen order. Clipping follows one rule throughout: an output magnitude above 1, of either sign.
 */
#include "src/screens/ffb/ffb_page.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "src/screens/common/cards.hpp"
#include "src/screens/common/grid.hpp"
#include "src/screens/common/layout.hpp"
#include "src/theme.hpp"
#include "src/widgets/advice.hpp"
#include "src/widgets/panel.hpp"
#include "src/widgets/trace.hpp"

namespace kerbwright::screens::ffb {
namespace {

using widgets::Ui;
constexpr float PI = std::numbers::pi_v<float>;
// The side of the wheel drawing. wheel_shape uses it as well, so the rim radius is 0.42 × 150 =
// 63.
constexpr float SQUARE = 150.0f;
const ImVec2 SPACING{16, 8};

template <std::size_t N>
void lines(Ui& ui, std::string_view id, const std::array<Line, N>& rows) {
    grid::Grid g(id, 2, SPACING);
    if (!g) return;
    // Every row here has a value, held as a plain string and viewed as a string_view.
    for (const Line& l : rows) grid::row(ui, l.name, std::string_view(l.value));
}

void small(Ui& ui, std::string_view text, Colour c) {
    widgets::wrapped(ui, text, 11.0f * Ui::scale(), c, Ui::body_face(), ImGui::GetContentRegionAvail().x);
}

void steering(Ui& ui, const Reading& r) {
    float avail = ImGui::GetContentRegionAvail().x;
    ImVec2 at = ImGui::GetCursorScreenPos();
    // Centres the square horizontally. When the column is narrower than SQUARE, the square starts
    // at the left edge and the reserved width is widened to SQUARE.
    float left = at.x + std::max(0.0f, (avail - SQUARE) * 0.5f);
    widgets::reserve(ImVec2(std::max(avail, SQUARE), SQUARE));
    ImVec2 c(left + SQUARE * 0.5f, at.y + SQUARE * 0.5f);
    WheelShape w = wheel_shape(c, r.car.steer_angle);
    std::vector<ImVec2> rim;
    rim.reserve(65);
    // There are 65 points, the last at t = 2π repeating the first, so the polyline closes the rim.
    for (int i = 0; i <= 64; ++i) {
        float t = 2.0f * PI * static_cast<float>(i) / 64.0f;
        rim.emplace_back(c.x + w.radius * std::cos(t), c.y + w.radius * std::sin(t));
    }
    ui.paint.polyline(rim, Palette::highlight(), 8.25f);
    Colour spoke = scaled(Palette::highlight(), 0.75f);
    for (const ImVec2& e : w.spokes) ui.paint.line(c, e, spoke, 5.25f);
    // The dot sits on spokes[0], which points straight up at zero steering, so it marks the top of
    // the wheel as it turns.
    ui.paint.circle_filled(w.spokes[0], 8.25f, Palette::accent());
    ui.paint.circle_filled(c, 9.0f, Palette::highlight());
    widgets::advance(6);
    std::string t = lock_text(r.car.steer_angle);
    float size = 11.0f * Ui::scale();
    float tw = ui.measure(t, size, Ui::body_face()).x;
    // Re-centres the cursor on the label's measured width, keeping the vertical position left
    // after advance(6).
    ImGui::SetCursorScreenPos(ImVec2(at.x + std::max(0.0f, (avail - tw) * 0.5f), ImGui::GetCursorScreenPos().y));
    widgets::label(ui, t, size, theme::weak(), Ui::body_face());
}

void gain_tuning(Ui& ui, const Reading& r, float share) {
    Headline h = headline(r.car.force_feedback);
    widgets::label(ui, h.text, 14.0f * Ui::scale(), h.colour, Ui::body_face());
    widgets::advance(10);
    gauge(ui, output_gauge(r.car.force_feedback));
    widgets::advance(12);
    gauge(ui, session_gauge(share));
    widgets::advance(12);
    small(ui,
          "Clipping does not feel wrong — it feels strong, which is why it goes unnoticed. The bar above is the "
          "whole session, not this instant: a flicker in one corner is the car loading up, and a figure that keeps "
          "climbing is a gain set too high.",
          theme::weak());
}

}  // namespace

bool clipping(float force_feedback) { return std::fabs(force_feedback) > 1.0f; }

Headline headline(float x) {
    if (clipping(x)) return {"CLIPPING — the strongest forces are all arriving the same", Palette::critical()};
    return {"not clipping", Palette::good()};
}

Gauge output_gauge(float x) {
    return {"OUTPUT", fmt::format("{:.0f} %", x * 100.0f), clipping(x) ? Palette::critical() : Palette::highlight(),
            std::min(std::fabs(x), 1.0f)};
}

Gauge session_gauge(float s) {
    float p = s * 100.0f;
    // Above 5 % is critical, above 1 % is a warning, otherwise good. A share of 0.03 shows "3.0 %
    // of the time" in the warning colour with a fill of 0.03.
    Colour c = p > 5.0f ? Palette::critical() : p > 1.0f ? Palette::warning() : Palette::good();
    return {"THIS SESSION", fmt::format("{:.1f} % of the time", p), c, std::clamp(s, 0.0f, 1.0f)};
}

std::array<Gauge, 4> feel_gauges(const Reading& r) {
    const auto& load = r.car.wheel_load;
    const auto& slip = r.car.wheel_slip;
    // This is the front axle's share of the total load. The denominator is floored at 1, so
    // all-zero loads give 0 rather than a division by zero. Loads of 4000, 4000, 3000 and 3000
    // give 0.57, shown as "57 %".
    float w = (load[0] + load[1]) / std::max(load[0] + load[1] + load[2] + load[3], 1.0f);
    // f and b are the axle means of the slip values. Either axle is flagged only when it exceeds
    // the other by more than 0.08, so f 0.20 against b 0.10 warns on the front.
    float f = (slip[0] + slip[1]) * 0.5f, b = (slip[2] + slip[3]) * 0.5f;
    // The lateral fill is lat / 3 clamped to ±1, so ±3 g fills the bar: +1.5 g gives 0.5.
    float lat = r.car.acc_g[0];
    return {{{"WEIGHT ON THE FRONT AXLE", fmt::format("{:.0f} %", w * 100.0f), Palette::highlight(), w},
             {"FRONT TYRES SLIPPING", fmt::format("{:.2f}", f), f > b + 0.08f ? Palette::warning() : Palette::good(),
              std::clamp(f, 0.0f, 1.0f)},
             {"REAR TYRES SLIPPING", fmt::format("{:.2f}", b), b > f + 0.08f ? Palette::warning() : Palette::good(),
              std::clamp(b, 0.0f, 1.0f)},
             {"LATERAL LOAD", fmt::format("{:+.2f} g", lat), Palette::highlight(), std::clamp(lat / 3.0f, -1.0f, 1.0f),
              true}}};
}

std::array<Line, 4> input_lines(const Reading& r) {
    const auto& c = r.car;
    return {{{"STEERING", fmt::format("{:+.2f}", c.steer_angle)},
             {"THROTTLE", fmt::format("{:.0f} %", c.throttle * 100.0f)},
             {"BRAKE", fmt::format("{:.0f} %", c.brake * 100.0f)},
             {"CLUTCH", fmt::format("{:.0f} %", c.clutch * 100.0f)}}};
}

std::array<Line, 7> felt_like_lines(const LapData& l) {
    return {{{"STEERING SMOOTHNESS", fmt::format("{:.0f} %", l.steering_smoothness)},
             {"PEAK LATERAL", fmt::format("{:.2f} g", l.peak_lat_g)},
             {"OVER-ROTATION", fmt::format("{:.0f} %", l.max_steering_over_rotation)},
             {"UNDERSTEER", fmt::format("{}", l.understeer_count)},
             {"OVERSTEER", fmt::format("{}", l.oversteer_count)},
             {"LOCKUPS", fmt::format("{}", l.lockup_count)},
             {"SCRUBBING", fmt::format("{}", l.scrubbing_incidents)}}};
}

// Returns pointers into the list's storage. page uses them within the same call, while the span is
// live.
std::vector<const Recommendation*> clipping_advice(std::span<const Recommendation> list) {
    std::vector<const Recommendation*> out;
    for (const Recommendation& r : list)
        if (r.category == "Clipping") out.push_back(&r);
    return out;
}

WheelShape wheel_shape(ImVec2 c, float steer_angle) {
    WheelShape w;
    w.centre = c;
    w.radius = 0.42f * SQUARE;
    // Steering clamped to ±1 maps to ±0.62π of wheel rotation.
    float a = std::clamp(steer_angle, -1.0f, 1.0f) * PI * 0.62f;
    for (int i = 0; i < 3; ++i) {
        // The -π/2 offset puts the first spoke straight up at zero angle, since screen y grows
        // downward. The other two follow at 120° steps.
        float t = a + static_cast<float>(i) * 2.0f * PI / 3.0f - PI / 2.0f;
        w.spokes[static_cast<std::size_t>(i)] = ImVec2(c.x + w.radius * std::cos(t), c.y + w.radius * std::sin(t));
    }
    return w;
}

// A steering value of -0.35 gives "-35 % of lock".
std::string lock_text(float steer_angle) { return fmt::format("{:+.0f} % of lock", steer_angle * 100.0f); }

void page(Ui& ui, const Reading& r, std::span<const Recommendation> advice, std::span<const TelemetryPoint> history,
          std::span<const LapData> laps, float clipping_share) {
    namespace panel = widgets::panel;
    columns(3, [&](int i) {
        if (i == 0) panel::framed(ui, "STEERING", [&](Ui& u) { steering(u, r); });
        if (i == 1) panel::framed(ui, "GAIN TUNING", [&](Ui& u) { gain_tuning(u, r, clipping_share); });
        if (i == 2) panel::framed(ui, "INPUT", [&](Ui& u) { lines(u, "ffb-input", input_lines(r)); });
    });
    widgets::advance(12);
    panel::pair(
        ui, "ffb-feel", std::pair{"WHAT SHAPES THE FEEL", [&](Ui& u) { for (const Gauge& g : feel_gauges(r)) gauge(u, g); }},
        std::pair{"THE LAST LAP FELT LIKE", [&](Ui& u) {
                      // laps.back() is the most recent finished lap. With no finished lap, a note
                      // is shown instead.
                      if (laps.empty())
                          widgets::label(u, "no lap has finished yet", 14.0f * Ui::scale(), theme::weak(), Ui::body_face());
                      else
                          lines(u, "ffb-felt-like", felt_like_lines(laps.back()));
                  }});
    widgets::advance(12);
    auto clips = clipping_advice(advice);
    // The engineer's panel appears only when at least one recommendation has the exact "Clipping"
    // category.
    if (!clips.empty()) {
        Cards cards{std::span<const Recommendation* const>(clips)};
        panel::framed(ui, "WHAT THE ENGINEER MAKES OF IT", [&](Ui& u) { widgets::advice::list(u, cards.cards(), true, ""); });
        widgets::advance(12);
    }
    panel::framed(ui, "SIGNAL HISTORY", [&](Ui& u) {
        // A line needs at least two samples, so fewer samples show a note instead of an empty
        // trace.
        if (history.size() < 2) {
            widgets::label(u, "gathering the first samples…", ImGui::GetFontSize(), theme::weak(), Ui::body_face());
            return;
        }
        std::vector<widgets::trace::Channel<TelemetryPoint>> ch = {{"steering", "",
                                                                   [](const TelemetryPoint& p) { return p.steer; },
                                                                   Palette::highlight(), widgets::trace::Better::Neither}};
        widgets::trace::overlaid<TelemetryPoint>(u, "ffb-history", ch, history, 150, -1, 1, {}, std::nullopt);
    });
}

}  // namespace kerbwright::screens::ffb
