/*
 * Checks Steady::settle, which takes each call's fresh recommendations with a clock value and
 * returns the ones to show. Entries are keyed by component and category, and one must arrive on
 * every call for 2.5 s before it shows. Once it stops arriving, it lingers unchanged for 4 s. Its
 * wording changes at most every 0.5 s unless the severity rises or the action changes. The helpers
 * step the clock by 1/64 s, so counts of calls map exactly to seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/steady.hpp"

namespace ac_core::steady {
namespace {

using engineer::Severity;

// 1/64 s: every clock value of these tests is exact in a float.
constexpr float TICK = 1.0f / 64.0f;

Recommendation rec(std::string component, std::string category, std::string message,
                   Severity severity = Severity::Warning, std::string action = "Deflate") {
    Recommendation r;
    r.component = std::move(component);
    r.category = std::move(category);
    r.message = std::move(message);
    r.action = std::move(action);
    r.confidence = 0.9f;
    r.severity = severity;
    return r;
}

std::vector<std::string> messages(const std::vector<Recommendation>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.message);
    return out;
}

// Drives a Steady one tick at a time.
struct Clocked {
    Steady steady;
    int tick = 0;
    float now() const { return static_cast<float>(tick) * TICK; }
    // Advances the clock before settling, so the first call happens at TICK and not at zero.
    std::vector<Recommendation> call(std::vector<Recommendation> fresh) {
        ++tick;
        return steady.settle(now(), std::move(fresh));
    }
    // Calls until `seconds` have passed; returns the first tick at which anything was shown.
    int first_shown(float seconds, const std::vector<Recommendation>& fresh) {
        // Five seconds make 320 calls; the loop stops at the first call that returns anything.
        const int end = tick + static_cast<int>(seconds / TICK);
        while (tick < end)
            if (!call(fresh).empty()) return tick;
        return -1;
    }
};

TEST(Steady, advice_shows_once_held_for_the_hold_time) {
    Clocked c;
    const std::vector<Recommendation> fresh{rec("Tyres (Racing)", "Pressure", "FL 29.0 psi")};
    const int start = c.tick + 1;
    const int shown = c.first_shown(5.0f, fresh);
    // start is the tick of the first call carrying the entry, so 160 ticks of holding pass before
    // it shows.
    EXPECT_EQ(shown - start, 160);  // 2.5 s of ticks of 1/64 s
}

TEST(Steady, a_gap_of_one_call_restarts_the_hold) {
    Clocked c;
    const std::vector<Recommendation> fresh{rec("Brakes", "Overheat", "FL brakes cooking")};
    // Two seconds are 128 ticks, short of the hold; the empty call that follows drops the streak,
    // so the full 160 ticks start again.
    EXPECT_EQ(c.first_shown(2.0f, fresh), -1);
    EXPECT_TRUE(c.call({}).empty());
    const int back = c.tick + 1;
    const int shown = c.first_shown(5.0f, fresh);
    EXPECT_EQ(shown - back, 160);
}

TEST(Steady, shown_advice_lingers_unchanged_then_goes) {
    Clocked c;
    const std::vector<Recommendation> fresh{rec("Driving", "Time Loss", "Excessive Coasting")};
    ASSERT_GT(c.first_shown(3.0f, fresh), 0);
    const float last = c.now();
    int lingering = 0;
    for (;;) {
        auto out = c.call({});
        if (out.empty()) break;
        EXPECT_EQ(messages(out), std::vector<std::string>{"Excessive Coasting"});
        EXPECT_LE(c.now() - last, 4.0f);
        ++lingering;
    }
    // 256 = 4.0 * 64 empty calls; the call at exactly 4.0 s after the last sighting still shows
    // the entry, and after that nothing returns.
    EXPECT_EQ(lingering, 256);  // 4.0 s, the last one included
    for (int i = 0; i < 400; ++i) EXPECT_TRUE(c.call({}).empty());
}

struct Rewording {
    const char* name;
    float after;  // seconds after the last refresh
    Recommendation next;
    const char* shown;
};

// Lets gtest name a failing parameter by its name instead of printing its bytes.
void PrintTo(const Rewording& w, std::ostream* os) { *os << w.name; }

class SteadyRewording : public ::testing::TestWithParam<Rewording> {};

TEST_P(SteadyRewording, wording_changes_at_a_calm_pace) {
    const Rewording& w = GetParam();
    Steady s;
    const Recommendation first = rec("Tyres (Racing)", "Pressure", "old");
    float now = 0;
    // Held from zero, the entry first shows on the call at 2.5 s, which is exactly 160 ticks and
    // the last call of this loop.
    for (; now <= 2.5f; now += TICK) s.settle(now, {first});
    // The entry's wording was last refreshed at 2.5 - TICK at the latest; refresh it now.
    float refreshed = 0;
    // Only one key is held, so this reads that entry's last wording refresh.
    for (const auto& [key, h] : s.held()) refreshed = h.refreshed;
    now = refreshed + w.after;
    const auto out = s.settle(now, {w.next});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].message, w.shown) << w.name;
}

// With the same severity and action, new wording waits until 0.5 s after the last refresh; a
// higher severity or another action replaces it only one tick later.
INSTANTIATE_TEST_SUITE_P(
    Cases, SteadyRewording,
    ::testing::Values(
        Rewording{"new_numbers_too_soon", 0.25f, rec("Tyres (Racing)", "Pressure", "new"), "old"},
        Rewording{"new_numbers_after_refresh", 0.5f, rec("Tyres (Racing)", "Pressure", "new"),
                  "new"},
        Rewording{"higher_severity_at_once", 0.015625f,
                  rec("Tyres (Racing)", "Pressure", "new", Severity::Critical), "new"},
        Rewording{"other_action_at_once", 0.015625f,
                  rec("Tyres (Racing)", "Pressure", "new", Severity::Warning, "Inflate"), "new"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Steady, one_key_in_one_list_shares_an_entry_at_the_later_position) {
    Steady s;
    const std::vector<Recommendation> fresh{rec("Brakes", "Wear", "pads"),
                                            rec("Driving", "Time Loss", "coast"),
                                            rec("Brakes", "Wear", "pads again")};
    std::vector<Recommendation> out;
    // The two Brakes/Wear items share one key and so one held entry, which takes the slot of the
    // later item, behind Driving.
    for (float now = 0; now <= 3.0f; now += TICK) out = s.settle(now, fresh);
    EXPECT_EQ(s.held().size(), 2u);
    // Same severity and action: the later one replaces the wording only when a refresh is due.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].component, "Driving");
    EXPECT_EQ(out[1].component, "Brakes");
}

TEST(Steady, the_shown_list_follows_the_current_ranking) {
    Steady s;
    const auto a = rec("Brakes", "Overheat", "a");
    const auto b = rec("Driving", "Time Loss", "b");
    float now = 0;
    for (; now <= 3.0f; now += TICK) s.settle(now, {a, b});
    // Once both are shown, they follow the order of the newest list.
    EXPECT_EQ(messages(s.settle(now, {b, a})), (std::vector<std::string>{"b", "a"}));
    // The next call comes two ticks on; c has just arrived and is too new to show.
    now += TICK;
    // `a` lingers at its last position, `b` moves.
    EXPECT_EQ(messages(s.settle(now + TICK, {rec("X", "Y", "c"), b})),
              (std::vector<std::string>{"a", "b"}));
}

TEST(Steady, component_and_category_cannot_be_confused) {
    Steady s;
    std::vector<Recommendation> out;
    for (float now = 0; now <= 3.0f; now += TICK)
        out = s.settle(now, {rec("AB", "C", "one"), rec("A", "BC", "two")});
    EXPECT_EQ(s.held().size(), 2u);
    EXPECT_EQ(out.size(), 2u);
}

TEST(Steady, an_entry_that_died_comes_back_unshown) {
    Clocked c;
    const std::vector<Recommendation> fresh{rec("Strategy", "Fuel", "FUEL LOW")};
    ASSERT_GT(c.first_shown(3.0f, fresh), 0);
    // 300 ticks are about 4.7 s of absence, past the 4 s linger, so the entry is gone and its
    // return must earn the hold again.
    for (int i = 0; i < 300; ++i) c.call({});
    EXPECT_TRUE(c.call(fresh).empty());
}

TEST(Steady, clear_forgets_everything) {
    Clocked c;
    const std::vector<Recommendation> fresh{rec("Strategy", "Fuel", "FUEL LOW")};
    ASSERT_GT(c.first_shown(3.0f, fresh), 0);
    // clear drops entries that are already shown, so nothing lingers afterwards.
    c.steady.clear();
    EXPECT_TRUE(c.call({}).empty());
}

}  // namespace
}  // namespace ac_core::steady
