#pragma once
// The engineer's hysteresis gate: a condition counts once it has held for a whole second, and a
// streak survives gaps shorter than two seconds.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ac_core::engineer {

using Instant = std::chrono::steady_clock::time_point;
// The monotonic clock the gate reads; tests pass their own.
using MonotonicClock = std::function<Instant()>;

inline Instant steady_now() { return std::chrono::steady_clock::now(); }

struct Seen {
    Instant first;  // when the current streak began
    Instant last;   // when the condition was last reported true
};

class Hysteresis {
public:
    explicit Hysteresis(MonotonicClock clock = steady_now);

    // Records the condition for `key` and answers whether it counts as established.
    bool check(std::string_view key, bool condition);

    const Seen* find(std::string_view key) const;
    std::size_t size() const { return seen_.size(); }
    void clear() { seen_.clear(); }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    MonotonicClock clock_;
    std::unordered_map<std::string, Seen, KeyHash, std::equal_to<>> seen_;
};

}  // namespace ac_core::engineer
