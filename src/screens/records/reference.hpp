#pragma once
// What this car's laps on this track are measured against: the driver's own record when it is
// the faster, else the built-in reference time, else an estimate from the kind of car and the
// track's length, so there is always something.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/games/reading.hpp"
#include "core/records.hpp"

namespace kerbwright::screens::records {

using ac_core::records::RecordManager;
using ac_core::records::TrackRecord;

// "car|track|config", always two bars.
std::string session_key(const ac_core::games::reading::Fixed& f);

TrackRecord choose_reference(const RecordManager& store, const ac_core::games::reading::Fixed& f,
                             std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// A lap time from a typical speed for the kind of car over the track's length.
std::int32_t estimate_reference(std::string_view car_id, float length_m);

}  // namespace kerbwright::screens::records
