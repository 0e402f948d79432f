#pragma once
// Small synthetic lap traces: one point every 0.001 of a lap and every 100 ms.
#include <functional>
#include <vector>

#include "core/lap_data.hpp"

namespace kw_test {

using ac_core::analyzer::TelemetryPoint;

inline TelemetryPoint point(float distance, int time_ms, float lat_g = 0.0f, float speed = 150.0f) {
    TelemetryPoint p;
    p.distance = distance;
    p.time_ms = time_ms;
    p.lat_g = lat_g;
    p.speed = speed;
    p.gas = 1.0f;
    p.detail.measured = true;
    return p;
}

// `n` points; `shape` may change each point after it was made.
inline std::vector<TelemetryPoint> trace(int n, const std::function<void(int, TelemetryPoint&)>& shape = {}) {
    std::vector<TelemetryPoint> t;
    for (int i = 0; i < n; ++i) {
        auto p = point(static_cast<float>(i) * 0.001f, i * 100);
        if (shape) shape(i, p);
        t.push_back(p);
    }
    return t;
}

// A corner between two indices: load on one side, speed dipping to its lowest in the middle.
inline void corner(TelemetryPoint& p, int i, int from, int to, float g) {
    if (i < from || i > to) return;
    p.lat_g = g;
    int mid = (from + to) / 2;
    p.speed = 80.0f + 5.0f * static_cast<float>(i > mid ? i - mid : mid - i);
    p.gas = i >= mid ? 0.6f : 0.0f;
}

}  // namespace kw_test
