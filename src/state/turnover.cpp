// What happens when a lap ends: the lap is built and kept, offered to the records, written into
// the session folder and analysed for slides, lock-ups, braking and repeatability.
#include <span>

#include "core/braking.hpp"
#include "core/corners.hpp"
#include "core/repeatability.hpp"
#include "core/slips.hpp"
#include "src/state/analysis.hpp"

namespace kerbwright::state {

// At lap end, counts the lap, completes the last sector time, and builds the lap from the samples
// gathered since the previous turn-over. It then offers the lap to the records, keeps it and
// analyses it, and only then clears the per-lap buffers.
void Analysis::turn_over(const Reading& r) {
    laps_turned_ += 1;
    const auto& se = r.session;
    if (sector_count_ >= 2) {
        std::size_t n = static_cast<std::size_t>(sector_count_ - 1);
        std::int32_t sum = 0;
        for (std::size_t i = 0; i < n; ++i) sum += sector_ms_[i];
        // The last sector is the lap time minus the others. Example: 30000 + 32000 measured with a
        // 95000 lap gives 33000. It is written only when both the sum and the result are positive.
        std::int32_t last = se.last_lap_ms - sum;
        if (sum > 0 && last > 0) sector_ms_[n] = last;
    }
    ac_core::analyzer::LapSamples samples{lap_cars_, lap_sessions_, se.last_lap_ms, sector_ms_, laps_turned_,
                                          r.fixed.car_model, r.fixed.track};
    const auto& lap = analyzer_.process_lap(samples, config_, engineer_.ideal_pressures, setup_.wall_now());

    std::vector<std::pair<float, float>> line;
    for (const auto& s : lap_sessions_)
        if (s.car_position_m[0] != 0.0f || s.car_position_m[2] != 0.0f)
            line.emplace_back(s.car_position_m[0], s.car_position_m[2]);
    // A line of fewer than 201 points leaves the previous driven line in place.
    if (line.size() >= 201) driven_line_ = std::move(line);

    records_for(r, lap);
    store_.keep(lap);
    lap_analyses();

    // The buffers are cleared only after everything above has used them for this lap.
    lap_cars_.clear();
    lap_sessions_.clear();
    sector_ms_ = {};
    laps_changed_ = true;
}

// Only a lap that is valid by the game's flag and by its own build counts as a record.
void Analysis::records_for(const Reading& r, const LapData& lap) {
    const auto& se = r.session;
    // Needs a live session, a positive lap time, the game's valid flag and a valid built lap.
    if (!live || se.last_lap_ms <= 0 || !se.lap_is_valid || !lap.valid) return;
    ac_core::records::TrackRecord record{r.fixed.car_model, r.fixed.track, r.fixed.track_config, se.last_lap_ms,
                                         r.fixed.driver_name, ac_core::records::today(setup_.wall_now()),
                                         "This session"};
    // Laps under 10 s, and laps without a car or track name, are discarded.
    if (record.time_ms < 10000 || record.car_id.empty() || record.track_name.empty()) return;
    records_.submit(record);
}

// Rebuilds advice and corners from the newest lap each time. Clearing them first means a lap
// without a trace leaves both empty.
void Analysis::lap_analyses() {
    const auto& laps = analyzer_.laps();
    const auto& last = laps.back();
    lap_advice_.clear();
    lap_corners_.clear();
    if (!last.telemetry_trace.empty()) {
        auto corners = ac_core::corners::detect(last.telemetry_trace);
        std::vector<ac_core::slips::Lap> traces;
        for (const auto& l : laps)
            if (!l.telemetry_trace.empty()) traces.emplace_back(l.telemetry_trace);
        // Slide advice looks across every lap with a trace, using the corners found on the newest
        // lap.
        lap_advice_ = ac_core::slips::over(std::span<const ac_core::slips::Lap>(traces), corners).advice();
        auto best = analyzer_.best_lap();
        // The braking comparison runs only when a best lap exists, differs from the newest by lap
        // number and has a trace. Its advice follows the slide advice.
        if (best && laps[*best].lap_number != last.lap_number && !laps[*best].telemetry_trace.empty()) {
            const auto& reference = laps[*best].telemetry_trace;
            auto reference_corners = ac_core::corners::detect(reference);
            auto parts = ac_core::corners::decompose(last.telemetry_trace, reference, corners, reference_corners);
            auto braking = ac_core::braking::look(parts.corners, last.telemetry_trace, reference, last.track_length_m);
            for (auto& a : braking.advice()) lap_advice_.push_back(std::move(a));
        }
        lap_corners_ = std::move(corners);
    }
    // Repeatability is measured on every call, even when the newest lap has no trace.
    repeatability_ = ac_core::repeatability::Repeatability::measure(laps);
}

}  // namespace kerbwright::state
