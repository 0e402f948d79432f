#pragma once
// HERE AND NOW: what the laps are measured against, how today is going, what the driver has
// already shown, and every lap of the session against the reference.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/lap_data.hpp"
#include "core/records.hpp"
#include "core/repeatability.hpp"
#include "src/colour.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::screens::records {

using ac_core::analyzer::LapData;
using ac_core::records::TrackRecord;
using ac_core::repeatability::Repeatability;

struct Shown {
    std::string text;
    Colour colour;
};

// "track" or "track · config".
std::string track_text(std::string_view track, std::string_view config);
// The reference came from the estimate.
bool estimated(const TrackRecord& ref);

// The fastest valid lap with a time.
std::optional<std::int32_t> session_best(std::span<const LapData> laps);
// "+1.234", "-0.500", "+0.000" in good when at or under the reference, else warning.
Shown to_the_reference(std::int32_t best_ms, std::int32_t reference_ms);

// WHAT YOU HAVE ALREADY SHOWN, from two clean laps on.
struct Capable {
    Shown theoretical;               // the time, or the weak sentence
    std::optional<Shown> in_reach;   // only with the theoretical time
    Shown half_inside;
    std::string clean;               // "n of m"
};
std::optional<Capable> capable(std::span<const LapData> laps, const Repeatability* rep);

struct LapRow {
    std::string number;  // right-aligned in three characters
    std::string text;
    Colour colour;
    float fill = 0;
};
// The timed laps, newest first, at most 14, scaled against the slowest of them all.
std::vector<LapRow> lap_rows(std::span<const LapData> laps, std::int32_t reference_ms);

void here_and_now(widgets::Ui& ui, const TrackRecord& ref, std::span<const LapData> laps,
                  std::optional<std::int32_t> best, std::string_view car_model, const Repeatability* rep);

}  // namespace kerbwright::screens::records
