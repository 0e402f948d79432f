/*
 * Tests Settling, which turns the recommendation list given at each call into a steadier shown
 * list. A new item shows only after it has been given without a break for 2.5 s, and it stays for
 * 4 s after it stops being given. A new severity replaces the shown one at once, but a new message
 * waits half a second. The shown items keep the order of the latest list. run steps a float clock
 * in 10 ms ticks and calls settle on each tick.
 */
#include "src/state/settling.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ac_core::engineer::Recommendation;
using ac_core::engineer::Severity;
using kerbwright::state::Settling;

Recommendation rec(std::string component, std::string action = "raise", Severity s = Severity::Warning) {
    Recommendation r;
    r.category = "Tyres";
    r.component = std::move(component);
    r.action = std::move(action);
    r.message = r.component + " " + r.action;
    r.severity = s;
    return r;
}

// Runs the settling at 10 ms steps up to `until`, giving `list` at each step; the clock is
// whole milliseconds over 1000, as the analysis counts it.
std::vector<Recommendation> run(Settling& s, float& clock, float until, const std::vector<Recommendation>& list) {
    std::vector<Recommendation> out;
    // Rounding to whole milliseconds stops float drift from adding up over many steps. For
    // example, a clock of 1.0 gives ms 1000, and running up to 3.4 makes 240 calls.
    auto ms = static_cast<long>(clock * 1000.0f + 0.5f);
    while (ms < static_cast<long>(until * 1000.0f + 0.5f)) {
        ms += 10;
        clock = static_cast<float>(ms) / 1000.0f;
        out = s.settle(list, clock);
    }
    return out;
}

TEST(AdviceSettling, shows_after_two_and_a_half_seconds_and_lingers_four) {
    Settling s;
    float clock = 0;
    auto first = rec("FL");
    clock = 1.0f;
    // The first sighting, at 1.0 s, starts the hold.
    EXPECT_TRUE(s.settle({first}, clock).empty());
    EXPECT_TRUE(run(s, clock, 3.4f, {first}).empty());  // 2.4 s held
    EXPECT_EQ(run(s, clock, 3.5f, {first}).size(), 1u);  // 2.5 s
    EXPECT_EQ(run(s, clock, 7.5f, {}).size(), 1u);        // still listed 4.0 s after
    // The item was last given at 3.5 s, so at 7.52 s it is past its 4 s linger.
    EXPECT_TRUE(run(s, clock, 7.52f, {}).empty());
}

TEST(AdviceSettling, missing_for_one_call_before_it_shows_restarts_the_hold) {
    Settling s;
    float clock = 0;
    run(s, clock, 2.0f, {rec("FL")});
    // A single empty call at 2.01 breaks the hold. It restarts at 2.02, so the item shows only at
    // 4.52, 2.5 s later.
    run(s, clock, 2.01f, {});
    EXPECT_TRUE(run(s, clock, 4.5f, {rec("FL")}).empty());
    EXPECT_EQ(run(s, clock, 4.52f, {rec("FL")}).size(), 1u);
}

TEST(AdviceSettling, rewording_waits_half_a_second_but_a_new_weight_replaces_at_once) {
    Settling s;
    float clock = 0;
    run(s, clock, 3.0f, {rec("FL", "raise")});
    // The clock is rounded to whole ms and moved one 10 ms step, matching run's ticks.
    auto list = s.settle({rec("FL", "raise", Severity::Critical)}, clock = (std::round(clock * 1000.0f) + 10) / 1000.0f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].severity, Severity::Critical);
    auto reworded = rec("FL", "raise", Severity::Critical);
    reworded.message = "other words";
    // Only 10 ms after the rewording, the old message is still shown.
    EXPECT_NE(s.settle({reworded}, clock = (std::round(clock * 1000.0f) + 10) / 1000.0f)[0].message, "other words");
    EXPECT_EQ(run(s, clock, clock + 0.5f, {reworded})[0].message, "other words");
}

TEST(AdviceSettling, settled_list_follows_the_engineer_order) {
    Settling s;
    float clock = 0;
    auto out = run(s, clock, 3.0f, {rec("RR"), rec("FL")});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].component, "RR");
    // Once shown, items follow the order of the latest list, not the order in which they settled.
    out = s.settle({rec("FL"), rec("RR")}, clock = (std::round(clock * 1000.0f) + 10) / 1000.0f);
    EXPECT_EQ(out[0].component, "FL");
}

}  // namespace
