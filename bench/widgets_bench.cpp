// The CPU side of one frame: a screenful of panels and a 9,000-sample lap thinned and plotted.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "src/theme.hpp"
#include "src/widgets/advice.hpp"
#include "src/widgets/headless.hpp"
#include "src/widgets/meter.hpp"
#include "src/widgets/panel.hpp"
#include "src/widgets/trace.hpp"

namespace {

using namespace kerbwright;
using namespace kerbwright::widgets;

// A trace sample; only speed and throttle are plotted, through the channels below.
struct Sample {
    float distance = 0;
    std::int32_t time_ms = 0;
    std::int32_t gear = 3;
    std::int32_t rpms = 6000;
    float lat_g = 0, lon_g = 0;
    float speed = 0, throttle = 0;
};

// 9,000 samples, three laps of 3,000 distance steps. Unlike distance, time keeps rising 33 ms per
// sample across all three laps, up to 296,967 ms.
std::vector<Sample> history() {
    std::vector<Sample> s(9000);
    for (std::size_t i = 0; i < s.size(); ++i) {
        float d = static_cast<float>(i % 3000) / 3000.0f;
        s[i] = {d, static_cast<std::int32_t>(i * 33), 4, 7000, std::sin(d * 40), std::cos(d * 30),
                180 + 90 * std::sin(d * 12.6f), 0.5f + 0.5f * std::sin(d * 50)};
    }
    return s;
}

// Twelve framed panels, each with four meters, a stat and an advice card, laid out in three
// columns (four rows). Columns are reset to one at the end so the next frame starts without them.
void panels(Ui& ui) {
    advice::Card card{"Tyres", "Pressure", "Front left runs hot", "Lower the front left by 0.4 psi", {}, std::nullopt,
                      0.8f, advice::Severity::Warning};
    theme::Window w{70, 105, false};
    ImGui::Columns(3, "grid", false);
    for (int p = 0; p < 12; ++p) {
        panel::framed(ui, "tyres", [&](Ui& u) {
            // Meter i gets a verdict for 80 + 8i °C (80, 88, 96 and 104) and a fill of 0.2 × i.
            for (int i = 0; i < 4; ++i) meter::meter(u, "FL", "88 °C", theme::verdict(w, 80.0f + 8 * i, 10), 0.2f * i);
            stat::stat(u, "BEST", "1:47.320", Palette::good());
            advice::advice(u, card, false);
        });
        ImGui::NextColumn();
    }
    ImGui::Columns(1);
}

void BM_screenful_of_panels(benchmark::State& state) {
    Headless h;
    for (auto _ : state) h.frame(panels);
}
BENCHMARK(BM_screenful_of_panels)->Unit(benchmark::kMicrosecond);

void BM_lap_thinned_and_plotted(benchmark::State& state) {
    Headless h;
    auto lap = history();
    std::vector<trace::Channel<Sample>> channels = {
        {"speed", " km/h", [](const Sample& s) { return s.speed; }, Palette::highlight(), trace::Better::Higher},
        {"throttle", "", [](const Sample& s) { return s.throttle * 300; }, Palette::good(), trace::Better::Higher}};
    // The reference is the first 3,000 samples, decimated once before the loop. The full history
    // is decimated inside every frame and so is timed.
    auto ref = trace::decimate(std::span<const Sample>(lap).subspan(0, 3000));
    // The pointer is placed at (600, 120) before the loop, so every frame is drawn with it there.
    h.pointer(ImVec2(600, 120));
    for (auto _ : state) {
        h.frame([&](Ui& ui) {
            auto shown = trace::decimate(std::span<const Sample>(lap));
            trace::overlaid<Sample>(ui, "bench", channels, shown, 240, 0, 300, ref, 0.5f);
        });
    }
}
BENCHMARK(BM_lap_thinned_and_plotted)->Unit(benchmark::kMicrosecond);

}  // namespace
