/*
 * Tests Broadcaster's bookkeeping for each sink with a scripted FakeSink. Each entry holds a run
 * of failures and the time of its last successful publish, and publish(time, frame) hands a frame
 * to a sink only once that sink's min_interval has passed since then. Sixty failures in a row drop
 * the sink, and a success resets the run.
 */
#include "core/broadcast/broadcaster.hpp"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace ac_core::broadcast;
using namespace std::chrono_literals;

struct Script {
    std::deque<bool> results;  // what the next publishes return; success once empty
    int publishes = 0;
    int shutdowns = 0;
};

class FakeSink : public Sink {
public:
    // An interval of zero makes every frame due.
    FakeSink(Script& s, Clock::duration interval = Clock::duration::zero()) : s_(s), interval_(interval) {}
    std::string name() const override { return "fake"; }
    ac_core::Status publish(const Frame&) override {
        ++s_.publishes;
        // Takes one scripted result per call; true or an empty script means success.
        bool ok = s_.results.empty() || s_.results.front();
        if (!s_.results.empty()) s_.results.pop_front();
        if (ok) return {};
        return ac_core::fail("broken pipe");
    }
    Clock::duration min_interval() const override { return interval_; }
    void shutdown() override { ++s_.shutdowns; }

private:
    Script& s_;
    Clock::duration interval_;
};

TEST(Broadcaster, a_sink_is_dropped_after_sixty_failures_in_a_row_not_fifty_nine) {
    // With 59 failures the 60th call succeeds and clears the count. With 60, the sink is removed
    // on its 60th failure, so the 61st frame reaches no sink, publishes stays at 60, and removal
    // does not call shutdown.
    for (int failures : {59, 60}) {
        Script s;
        s.results.assign(static_cast<std::size_t>(failures), false);
        Broadcaster b(std::make_unique<FakeSink>(s));
        Frame f;
        auto t = Clock::time_point{} + 1s;
        for (int i = 0; i < failures + 1; ++i) b.publish(t + i * 16ms, f);
        if (failures == 59) {
            ASSERT_EQ(b.entries().size(), 1u);
            EXPECT_EQ(b.entries()[0].failures, 0u);
            EXPECT_EQ(s.publishes, 60);
        } else {
            EXPECT_TRUE(b.entries().empty());
            EXPECT_EQ(s.publishes, 60);
            EXPECT_EQ(s.shutdowns, 0);
        }
    }
}

TEST(Broadcaster, an_early_frame_skips_a_slow_sink_without_counting_a_failure) {
    Script slow, fast;
    Broadcaster b;
    b.add(std::make_unique<FakeSink>(slow, 100ms));
    b.add(std::make_unique<FakeSink>(fast));
    Frame f;
    auto t0 = Clock::time_point{} + 10s;
    b.publish(t0, f);
    b.publish(t0 + 50ms, f);
    b.publish(t0 - 5s, f);  // a clock that went backwards counts as no time passed
    EXPECT_EQ(slow.publishes, 1);
    EXPECT_EQ(fast.publishes, 3);
    EXPECT_EQ(b.entries()[0].failures, 0u);
    // Skipped frames neither count as failures nor move last, which still holds the first frame's
    // time.
    EXPECT_EQ(*b.entries()[0].last, t0);
    b.publish(t0 + 100ms, f);
    EXPECT_EQ(slow.publishes, 2);
    EXPECT_EQ(*b.entries()[0].last, t0 + 100ms);
}

TEST(Broadcaster, a_failed_publish_does_not_move_the_last_time) {
    Script s;
    s.results = {true, false};
    Broadcaster b(std::make_unique<FakeSink>(s, 10ms));
    Frame f;
    auto t0 = Clock::time_point{} + 1s;
    b.publish(t0, f);
    b.publish(t0 + 20ms, f);
    // last holds only successes, so the frame that failed at +20 ms leaves it at t0 and adds one
    // to the failure count.
    EXPECT_EQ(*b.entries()[0].last, t0);
    EXPECT_EQ(b.entries()[0].failures, 1u);
}

}  // namespace
