#pragma once
// OVER THE LAP: speed, pedals and grip of the lap being driven, against the position round it.
#include <span>
#include <vector>

#include "core/lap_data.hpp"
#include "src/widgets/trace.hpp"

namespace kerbwright::screens::telemetry {

using ac_core::analyzer::TelemetryPoint;
using LapChannel = widgets::trace::Channel<TelemetryPoint>;

struct Trace {
    const char* title;
    const char* id;
    double low, high;
    std::vector<LapChannel> channels;
};

// The three traces in their order, in the current palette.
std::vector<Trace> traces();
// min(240, max(56, available / 3 − 52)).
float trace_height(float available);

// `points` is the lap in progress, oldest first, already thinned (screens::thin).
void over_the_lap(widgets::Ui& ui, std::span<const TelemetryPoint> points);

}  // namespace kerbwright::screens::telemetry
