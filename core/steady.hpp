#pragma once
// What keeps the engineer's advice from flickering, and how advice names wheels and counts.
#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "core/language.hpp"

namespace ac_core::engineer {

// A condition counts once it has held for a whole second; a streak survives gaps shorter than
// two seconds and then resumes with the start it had.
class Hysteresis {
public:
    using Clock = std::chrono::steady_clock;

    bool check(std::string_view key, bool active, Clock::time_point now);
    bool check(std::string_view key, bool active) { return check(key, active, Clock::now()); }

    std::size_t size() const { return seen_.size(); }

private:
    struct Seen {
        Clock::time_point first;
        Clock::time_point last;
    };
    std::map<std::string, Seen, std::less<>> seen_;
};

// Wheel indices 0 FL, 1 FR, 2 RL, 3 RR, ascending: "Fronts", "FL/RR", …
std::string corner_phrase(std::span<const std::size_t> wheels, Language language);
std::string corner_phrase(std::initializer_list<std::size_t> wheels, Language language);
// The same phrase inside a sentence: "fronts", while "FL/RR" stays as it is.
std::string corner_phrase_mid(std::span<const std::size_t> wheels, Language language);
// "12 frames of the lap (3 %)", or "5 frames" with no total.
std::string frames_phrase(std::uint32_t count, std::uint32_t total, Language language);

}  // namespace ac_core::engineer
