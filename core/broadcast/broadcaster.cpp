/*
 * Feeds one frame to each sink in list order. A sink is skipped until its minimum interval has
 * passed since its last successful publish, and it is erased once its failures in a row reach
 * MAX_FAILURES.
 */
#include "core/broadcast/broadcaster.hpp"

namespace ac_core::broadcast {

Broadcaster::Broadcaster(std::unique_ptr<Sink> sink) { add(std::move(sink)); }

void Broadcaster::add(std::unique_ptr<Sink> sink) {
    entries_.push_back(Entry{std::nullopt, 0, std::move(sink)});
}

void Broadcaster::publish(Clock::time_point now, const Frame& frame) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        auto interval = it->sink->min_interval();
        if (it->last) {
            // A time earlier than the last success counts as no time passed, so the sink waits. A
            // zero interval never skips.
            auto elapsed = now > *it->last ? now - *it->last : Clock::duration::zero();
            if (elapsed < interval) {
                ++it;
                continue;
            }
        }
        if (it->sink->publish(frame)) {
            it->last = now;
            // Only an unbroken run of failures counts, and a throttled skip is neither a success
            // nor a failure.
            it->failures = 0;
        } else if (++it->failures >= MAX_FAILURES) {
            it = entries_.erase(it);  // dropped without shutdown: the sink is already failing
            continue;
        }
        ++it;
    }
}

}  // namespace ac_core::broadcast
