/*
 * Draws the lap in progress as three framed trace panels, one under another with 10 px gaps, all
 * the same height. Each panel overlays its channels over a fixed vertical range. With fewer than
 * two points a waiting label is drawn instead.
 */
#include "src/screens/telemetry/over_the_lap.hpp"

#include <algorithm>

#include "src/theme.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::screens::telemetry {

using widgets::trace::Better;

// Rebuilt on every call, so the colours follow the palette in force at that moment; throttle and
// brake are fractions scaled to percent to fit the 0..100 range.
std::vector<Trace> traces() {
    using P = TelemetryPoint;
    return {
        {"SPEED AND REVS", "tel-speed", 0, 320,
         {{"km/h", " km/h", [](const P& p) { return p.speed; }, Palette::highlight(), Better::Higher}}},
        {"PEDALS", "tel-pedals", 0, 100,
         {{"throttle", " %", [](const P& p) { return p.gas * 100.0f; }, Palette::good(), Better::Higher},
          {"brake", " %", [](const P& p) { return p.brake * 100.0f; }, Palette::critical(), Better::Neither}}},
        {"GRIP", "tel-grip", -3, 3,
         {{"lateral g", " g", [](const P& p) { return p.lat_g; }, Palette::highlight(), Better::Neither},
          {"slip", "", [](const P& p) { return p.slip_avg; }, Palette::warning(), Better::Lower}}},
    };
}

// Worked: 900 px available gives 300 − 52 = 248, capped to 240; 300 px gives 48, raised to 56.
float trace_height(float available) { return std::min(240.0f, std::max(56.0f, available / 3.0f - 52.0f)); }

void over_the_lap(widgets::Ui& ui, std::span<const TelemetryPoint> points) {
    // A trace needs at least two points to draw a line.
    if (points.size() < 2) {
        widgets::label(ui, "gathering the first samples…", ImGui::GetFontSize(), theme::weak(), widgets::Ui::body_face());
        return;
    }
    float height = trace_height(ImGui::GetContentRegionAvail().y);
    auto all = traces();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0) widgets::advance(10);
        const Trace& t = all[i];
        widgets::panel::framed(ui, t.title, [&](widgets::Ui& u) {
            widgets::trace::overlaid<TelemetryPoint>(u, t.id, t.channels, points, height, t.low, t.high, {},
                                                     std::nullopt);
        });
    }
}

}  // namespace kerbwright::screens::telemetry
