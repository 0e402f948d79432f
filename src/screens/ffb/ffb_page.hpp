#pragma once
// The FFB page: the wheel and its output against clipping, the session's clipping share, the
// pedals, what loads the wheel now, how the last lap felt, the clipping advice and the steering
// trace. Figures come from plain functions; the panels only lay them out.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/games/reading.hpp"
#include "core/lap_data.hpp"
#include "core/recommendation.hpp"
#include "src/screens/common/gauge.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::screens::ffb {

using ac_core::analyzer::LapData;
using ac_core::analyzer::TelemetryPoint;
using ac_core::engineer::Recommendation;
using ac_core::games::reading::Reading;

struct Headline {
    std::string_view text;
    Colour colour;
};
// Clipping when the output's magnitude is beyond full scale, whichever way it pulls.
bool clipping(float force_feedback);
Headline headline(float force_feedback);
Gauge output_gauge(float force_feedback);
Gauge session_gauge(float share);
// Front axle weight, front and rear slip, lateral load.
std::array<Gauge, 4> feel_gauges(const Reading& r);

struct Line {
    std::string_view name;
    std::string value;
};
std::array<Line, 4> input_lines(const Reading& r);
std::array<Line, 7> felt_like_lines(const LapData& lap);

// The advice whose category is exactly "Clipping", in stored order.
std::vector<const Recommendation*> clipping_advice(std::span<const Recommendation> list);

struct WheelShape {
    ImVec2 centre;
    float radius = 0;
    std::array<ImVec2, 3> spokes;  // rim ends, the first the top one
};
WheelShape wheel_shape(ImVec2 centre, float steer_angle);
std::string lock_text(float steer_angle);

// `history` is the live history already thinned.
void page(widgets::Ui& ui, const Reading& r, std::span<const Recommendation> advice,
          std::span<const TelemetryPoint> history, std::span<const LapData> laps, float clipping_share);

}  // namespace kerbwright::screens::ffb
