#include "core/engineer/gate.hpp"

namespace ac_core::engineer {

namespace {

// A clock that stands before the stored instant counts as "not yet".
bool at_least(Instant now, Instant since, std::chrono::seconds span) {
    return now >= since && now - since >= span;
}

}  // namespace

Hysteresis::Hysteresis(MonotonicClock clock) : clock_(clock ? std::move(clock) : steady_now) {
    // The live pass uses fewer than thirty keys; room for all of them up front.
    seen_.reserve(32);
}

bool Hysteresis::check(std::string_view key, bool condition) {
    using std::chrono::seconds;
    const Instant now = clock_();
    auto it = seen_.find(key);
    if (condition) {
        if (it == seen_.end()) it = seen_.emplace(std::string(key), Seen{now, now}).first;
        else it->second.last = now;
        return at_least(now, it->second.first, seconds(1));
    }
    if (it == seen_.end()) return false;
    if (at_least(now, it->second.last, seconds(2))) {
        seen_.erase(it);
        return false;
    }
    return at_least(now, it->second.first, seconds(1));
}

const Seen* Hysteresis::find(std::string_view key) const {
    auto it = seen_.find(key);
    return it == seen_.end() ? nullptr : &it->second;
}

}  // namespace ac_core::engineer
