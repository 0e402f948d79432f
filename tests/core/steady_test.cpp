/*
 * Checks Hysteresis, which keys conditions by name and counts one only after it has been active
 * for a full second, surviving short gaps. Also checks the phrases that name groups of wheels,
 * with 0 to 3 read as FL, FR, RL and RR, and frame counts in English and Russian.
 */
#include "core/steady.hpp"

#include <gtest/gtest.h>

using namespace ac_core;
using namespace ac_core::engineer;
using namespace std::chrono_literals;

namespace {

TEST(Hysteresis, a_condition_counts_after_a_whole_second_and_survives_short_gaps) {
    Hysteresis h;
    // Starting 100 s past the clock's epoch leaves room to step 5 s back without going before it.
    const auto t0 = Hysteresis::Clock::time_point{} + 100s;
    struct Step {
        std::chrono::milliseconds at;
        bool active;
        bool counts;
    };
    // Held 0.9 s: no; 1.0 s: yes; inactive for 1.5 s keeps the streak; 2 s removes it.
    const std::vector<Step> steps{
        {0ms, true, false},     {900ms, true, false},   {1000ms, true, true},  {3000ms, true, true},
        {4500ms, false, true},  {4500ms, true, true},   {6500ms, false, false}, {6600ms, true, false},
        {7599ms, true, false},  {7600ms, true, true},
    };
    // After the streak ends, a new one starts at 6600, so 7599 ms is one millisecond short of the
    // second and 7600 reaches it.
    for (const auto& s : steps) EXPECT_EQ(h.check("pres_0", s.active, t0 + s.at), s.counts) << s.at.count();
    // An inactive check of an unknown key returns false and adds no entry, so only pres_0 is held.
    EXPECT_FALSE(h.check("never_seen", false, t0));
    EXPECT_EQ(h.size(), 1u);
    // A clock standing before the streak's start has not run a second.
    EXPECT_FALSE(h.check("pres_1", true, t0));
    EXPECT_FALSE(h.check("pres_1", true, t0 - 5s));
}

TEST(WheelPhrases, groups_are_named_in_both_languages) {
    struct Case {
        std::vector<std::size_t> wheels;
        const char* english;
        const char* mid;
    };
    // Named pairs and the full set get words, with the mid form in lower case; any other group
    // falls back to the wheel codes joined by '/', and an empty group gives empty text.
    for (const auto& c : std::vector<Case>{{{}, "", ""},
                                           {{0}, "FL", "FL"},
                                           {{0, 1}, "Fronts", "fronts"},
                                           {{2, 3}, "Rears", "rears"},
                                           {{0, 2}, "Left side", "left side"},
                                           {{1, 3}, "Right side", "right side"},
                                           {{0, 1, 2, 3}, "All four", "all four"},
                                           {{0, 3}, "FL/RR", "FL/RR"},
                                           {{1, 2, 3}, "FR/RL/RR", "FR/RL/RR"}}) {
        EXPECT_EQ(corner_phrase(c.wheels, Language::English), c.english);
        EXPECT_EQ(corner_phrase_mid(c.wheels, Language::English), c.mid);
    }
    std::vector<std::size_t> fronts{0, 1};
    // Only the group names are translated; a single wheel stays as its code.
    EXPECT_EQ(corner_phrase(fronts, Language::Russian), "Передние");
    EXPECT_EQ(corner_phrase_mid(fronts, Language::Russian), "передние");
    std::vector<std::size_t> one{3};
    EXPECT_EQ(corner_phrase(one, Language::Russian), "RR");
}

TEST(WheelPhrases, frames_are_counted_against_the_lap) {
    // 12 of 400 frames is 3 %; a lap of zero frames gives the count with no share.
    EXPECT_EQ(frames_phrase(12, 400, Language::English), "12 frames of the lap (3 %)");
    EXPECT_EQ(frames_phrase(5, 0, Language::English), "5 frames");
    EXPECT_EQ(frames_phrase(12, 400, Language::Russian), "12 кадров круга (3 %)");
}

}  // namespace
