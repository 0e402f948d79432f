/*
 * Tests Hysteresis, a per-key gate read through an injected clock. check(key, condition) answers
 * true once the condition has held for a second since its streak started. It keeps answering true
 * through gaps shorter than two seconds after the last true. It drops the key once two seconds
 * pass without the condition. Each test's clock lambda returns a local `now`, so time moves only
 * when the test steps it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "core/engineer/gate.hpp"

namespace ac_core::engineer {
namespace {

using namespace std::chrono_literals;

struct Step {
    std::chrono::milliseconds at;  // time since the start
    bool condition;
    bool expected;
};

struct GateCase {
    const char* name;
    std::vector<Step> steps;
};

class GateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(GateTest, answers_as_the_condition_held) {
    Instant now{};
    Hysteresis gate([&] { return now; });
    // Step offsets count from an instant one hour past the clock's zero.
    const Instant start = now + 1h;
    for (const Step& s : GetParam().steps) {
        now = start + s.at;
        EXPECT_EQ(gate.check("pres_0", s.condition), s.expected)
            << GetParam().name << " at " << s.at.count() << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streaks, GateTest,
    ::testing::Values(
        // The gate's grace answers from the streak's start; the rules also need the condition.
        GateCase{"grace_answers_from_the_streak_start",
                 {{0ms, true, false}, {900ms, true, false}, {1000ms, false, true},
                  {2899ms, false, true}, {2900ms, false, false}}},
        GateCase{"a_whole_second_counts", {{0ms, true, false}, {999ms, true, false},
                                           {1000ms, true, true}, {1016ms, true, true}}},
        GateCase{"short_gap_keeps_the_streak",
                 {{0ms, true, false}, {1500ms, true, true}, {2000ms, false, true},
                  {3000ms, false, true}, {3400ms, true, true}}},
        GateCase{"long_gap_restarts",
                 {{0ms, true, false}, {3000ms, true, true}, {4500ms, false, true},
                  {5000ms, false, false}, {5100ms, true, false}, {6000ms, true, false},
                  {6100ms, true, true}}},
        GateCase{"unseen_false_is_false", {{0ms, false, false}, {5000ms, false, false}}},
        GateCase{"gap_short_of_two_seconds_before_a_second_held",
                 {{0ms, true, false}, {500ms, false, false}, {1200ms, true, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A false check on a key with no streak adds no entry.
TEST(Gate, false_for_an_unseen_key_creates_nothing) {
    Instant now{};
    Hysteresis gate([&] { return now; });
    EXPECT_FALSE(gate.check("coast", false));
    EXPECT_EQ(gate.size(), 0u);
}

// The entry survives 1999 ms without the condition and is removed at exactly 2000 ms.
TEST(Gate, entry_is_removed_after_two_seconds_without_the_condition) {
    Instant now = Instant{} + 1h;
    Hysteresis gate([&] { return now; });
    gate.check("coast", true);
    now += 1999ms;
    gate.check("coast", false);
    EXPECT_NE(gate.find("coast"), nullptr);
    now += 1ms;
    gate.check("coast", false);
    EXPECT_EQ(gate.find("coast"), nullptr);
}

// A clock that moves back before the streak start does not count as a second held.
TEST(Gate, clock_standing_before_the_streak_start_is_not_yet_a_second) {
    Instant now = Instant{} + 1h;
    Hysteresis gate([&] { return now; });
    gate.check("ffb_clip", true);
    now -= 5s;
    EXPECT_FALSE(gate.check("ffb_clip", true));
}

// Each key keeps its own streak: pres_1 starts fresh even though pres_0 has held for a second.
TEST(Gate, keys_are_independent) {
    Instant now = Instant{} + 1h;
    Hysteresis gate([&] { return now; });
    gate.check("pres_0", true);
    now += 1s;
    EXPECT_TRUE(gate.check("pres_0", true));
    EXPECT_FALSE(gate.check("pres_1", true));
}

}  // namespace
}  // namespace ac_core::engineer
