#pragma once
// Wheels that locked under braking or spun under throttle, placed at the corners of a lap, and
// the driving advice they lead to.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/corners.hpp"
#include "core/recommendation.hpp"

namespace ac_core::slips {

enum class Kind { FrontLocked, RearLocked, Spun };

struct Event {
    std::optional<std::uint32_t> corner;
    std::array<bool, 4> wheels{};
    float start = 0.0f;
    float end = 0.0f;
    std::int32_t ms = 0;
    float peak = 0.0f;
    float speed = 0.0f;
    Kind kind = Kind::FrontLocked;

    bool operator==(const Event&) const = default;
    // "T4", or "42 % round" outside every corner.
    std::string place() const;
};

struct Place {
    std::string place;
    std::size_t count = 0;
};

struct Found {
    std::vector<Event> events;
    std::uint64_t laps = 0;
    bool measured = false;

    // The events of one kind, largest peak first.
    std::vector<const Event*> of(Kind kind) const;
    // Places where one kind happened twice or more, most often first.
    std::vector<Place> repeated(Kind kind) const;
    std::vector<engineer::Recommendation> advice() const;
};

using Lap = std::span<const analyzer::TelemetryPoint>;

Found over(std::span<const Lap> laps, const std::vector<corners::Corner>& corners);
Found over(const std::vector<std::vector<analyzer::TelemetryPoint>>& laps,
           const std::vector<corners::Corner>& corners);

}  // namespace ac_core::slips
