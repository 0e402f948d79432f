#pragma once
// What keeps the engineer's advice from flickering, and how advice names wheels and counts.
// `Steady` sits between the engineer and the screens: a recommendation shows only after it has
// been given without a break for a while, lingers a little after the engineer stops giving it,
// and changes its wording at a calm pace unless the advice itself changed.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/language.hpp"
#include "core/recommendation.hpp"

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

namespace ac_core::steady {

using engineer::Recommendation;

// One piece of advice being watched.
struct Held {
    Recommendation recommendation;  // the wording shown, or about to be shown
    std::size_t order = 0;          // its place in the engineer's list when last given
    float first_seen = 0;           // given without a break since then
    float last_seen = 0;
    float refreshed = 0;            // when the wording was last replaced
    bool shown = false;
};

class Steady {
public:
    // Seconds: given this long without a break before it shows; kept this long after it was
    // last given; the shortest interval between two wordings of unchanged advice.
    static constexpr float hold = 2.5f;
    static constexpr float linger = 4.0f;
    static constexpr float refresh = 0.5f;

    // `now` is in seconds on the caller's clock; `fresh` is the engineer's list in its order.
    // Returns what to show, in the engineer's current ranking.
    std::vector<Recommendation> settle(float now, std::vector<Recommendation> fresh);

    // The advice key: component, U+0001, category.
    static void key_of(const Recommendation& r, std::string& out);

    const std::map<std::string, Held, std::less<>>& held() const { return held_; }
    // Forgets everything, as when the live state is cleared.
    void clear();

private:
    std::optional<float> previous_;
    std::map<std::string, Held, std::less<>> held_;
    std::string key_;                                        // reused for every look-up
    std::vector<std::pair<std::size_t, const Held*>> shown_;  // reused for every release
};

}  // namespace ac_core::steady
