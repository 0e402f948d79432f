/*
 * Draws one of each widget with fixed sample values, for the screenshot test, and `lap` supplies a
 * made-up lap for the speed trace. Every piece of widget state (the selected tab, the playback
 * cursor, `playing`) is a local variable, built again on each call. So anything a widget writes
 * back into it is lost before the next frame, and every frame draws the same picture.
 */
#include "src/widgets/gallery.hpp"

#include <cmath>
#include <vector>

#include "src/theme.hpp"
#include "src/widgets/advice.hpp"
#include "src/widgets/button.hpp"
#include "src/widgets/logo.hpp"
#include "src/widgets/meter.hpp"
#include "src/widgets/panel.hpp"
#include "src/widgets/playback.hpp"
#include "src/widgets/tabs.hpp"
#include "src/widgets/trace.hpp"

namespace kerbwright::widgets {
namespace {

struct Sample {
    float distance = 0;
    std::int32_t time_ms = 0;
    std::int32_t gear = 3;
    std::int32_t rpms = 6000;
    float lat_g = 0, lon_g = 0;
    float speed = 0;
};

// The lap is built once, on first use, and shared after that. It has 600 samples at 150 ms apart,
// so the last one comes at 89850 ms. Distance runs from 0 to 599/600, and speed swings between 90
// and 270 around 180.
const std::vector<Sample>& lap() {
    static const std::vector<Sample> samples = [] {
        std::vector<Sample> s(600);
        for (std::size_t i = 0; i < s.size(); ++i) {
            float d = static_cast<float>(i) / 600.0f;
            // The brace order follows the fields: distance, time, gear 4, 7000 rpm, lateral g,
            // longitudinal g, speed.
            s[i] = {d, static_cast<std::int32_t>(i * 150), 4, 7000, 1.8f * std::sin(d * 40), 1.2f * std::cos(d * 33),
                    180 + 90 * std::sin(d * 12.566f)};
        }
        return s;
    }();
    return samples;
}

}  // namespace

void gallery(Ui& ui) {
    std::size_t selected = 1;
    tabs::strip(ui, {"DASHBOARD", "TELEMETRY", "ENGINEER", "ANALYSIS"}, selected,
                {{"CIRCUIT", "circuit", "the track in 3D"}});
    tabs::sub_strip(ui, {"OVERVIEW", "TRACES", "CORNERS"}, 0);
    logo::logo(ui, 20);
    ImGui::SameLine();
    button::press(ui, "START");
    ImGui::SameLine();
    button::press(ui, "BACK", true);
    panel::pair(
        ui, "gallery-meters",
        std::pair{"tyres",
                  [](Ui& u) {
                      theme::Window w{70, 105, false};
                      meter::meter(u, "FL", "88 °C", theme::verdict(w, 88, 10), 0.6f);
                      meter::meter(u, "FR", "112 °C", theme::verdict(w, 112, 10), 0.9f);
                      meter::centred(u, "BALANCE", "−0.3", Palette::accent(), -0.3f);
                      meter::inline_(u, "fuel 42 l", Palette::good(), 0.7f);
                  }},
        std::pair{"lap", [](Ui& u) {
                      stat::stat(u, "BEST", "1:47.320", Palette::good());
                      ImGui::SameLine(0, 30);
                      stat::stat(u, "Δ", "+0.412", Palette::critical());
                      stat::absent(u);
                  }});
    float params_current = 27.9f;
    advice::Parameter p{"FL pressure", "psi", params_current, 27.5f};
    float readings[] = {0.8f, 0.9f, 0.85f, 0.82f};
    // The first card refers to `p` and `readings` by address, and all three live until the end of
    // this function.
    advice::Card cards[] = {
        {"Tyres", "Pressure", "Front left runs hot: 112 °C", "Lower the front left by 0.4 psi", {&p, 1},
         advice::Explanation{"the inner edge is 14 °C above the outer", "three laps above the window", "the middle of the tyre",
                             readings, 40},
         0.8f, advice::Severity::Warning},
        {"Force Feedback", "Clipping", "FFB Clipping: 12% of time", "Lower FFB Gain", {}, std::nullopt, 0.95f,
         advice::Severity::Critical},
        {"Driving", "Lines", "Привет — кириллица", "Смотреть дальше", {}, std::nullopt, 0.5f, advice::Severity::Info},
    };
    panel::framed(ui, "engineer", [&](Ui& u) { advice::list(u, cards, true, "nothing to say yet"); });
    auto ch = std::vector<trace::Channel<Sample>>{
        {"speed", " km/h", [](const Sample& s) { return s.speed; }, Palette::highlight(), trace::Better::Higher}};
    panel::framed(ui, "over the lap", [&](Ui& u) {
        trace::overlaid<Sample>(u, "gallery-speed", ch, lap(), 150, 0, 300, {}, 0.3f);
        // These are fresh each frame, so any drag or play that `transport` reports has no effect
        // on later frames.
        float cursor = 0.3f, speed = 1;
        bool playing = false;
        playback::transport(u, cursor, playing, speed, 107.3f);
    });
}

}  // namespace kerbwright::widgets
