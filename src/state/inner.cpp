/*
 * Reads laps out of the shared state. The history ring is scanned backward for a fall in lap
 * distance, which marks where the lap in progress began. The stored laps are searched for the
 * fastest and latest usable traces. Nothing here locks, so callers hold `State`'s lock.
 */
#include "src/state/inner.hpp"

namespace kerbwright::state {

std::vector<std::reference_wrapper<const TelemetryPoint>> Inner::current_lap() const {
    std::size_t start = 0;
    for (std::size_t q = history.size(); q-- > 1;) {
        // Only a fall of more than half a lap counts, so small backward steps in position are
        // ignored. With no such fall, start stays 0 and the whole history is returned; an empty
        // history returns nothing.
        if (history[q - 1].distance > history[q].distance + 0.5f) {
            start = q;
            break;
        }
    }
    std::vector<std::reference_wrapper<const TelemetryPoint>> out;
    out.reserve(history.size() - start);
    for (std::size_t i = start; i < history.size(); ++i) out.emplace_back(history[i]);
    return out;
}

std::size_t Inner::turned_over_at() const {
    for (std::size_t q = history.size(); q-- > 1;)
        if (history[q - 1].distance > history[q].distance) return q;
    return 0;
}

std::vector<TelemetryPoint> Inner::this_lap_so_far() const {
    std::vector<TelemetryPoint> out;
    for (std::size_t i = turned_over_at(); i < history.size(); ++i) out.push_back(history[i]);
    return out;
}

std::pair<std::vector<TelemetryPoint>, std::vector<TelemetryPoint>> Inner::other_laps() const {
    // A lap qualifies only with the valid flag, a positive time and a trace. Because the
    // comparison is strict, equal times keep the earlier lap.
    auto qualifies = [](const LapData& l) { return l.valid && l.lap_time_ms > 0 && !l.telemetry_trace.empty(); };
    const LapData* fastest = nullptr;
    for (const auto& l : laps)
        if (qualifies(l) && (!fastest || l.lap_time_ms < fastest->lap_time_ms)) fastest = &l;
    const LapData* latest = nullptr;
    for (auto it = laps.rbegin(); it != laps.rend(); ++it)
        if (qualifies(*it)) {
            latest = &*it;
            break;
        }
    // Both traces are copied, and either is empty when no lap qualifies. The same lap may fill
    // both.
    return {fastest ? fastest->telemetry_trace : std::vector<TelemetryPoint>{},
            latest ? latest->telemetry_trace : std::vector<TelemetryPoint>{}};
}

}  // namespace kerbwright::state
