/*
 * Tests assess, which looks at symptom counts across laps and says for each symptom whether it
 * points at the car, the driving, or either. It returns NotEnoughLaps when given no laps. Verdicts
 * carry a label, a side, a lap count and explanatory text.
 */
#include "core/driver_vs_car.hpp"

#include <gtest/gtest.h>

using namespace ac_core;
using namespace ac_core::driver_vs_car;
using analyzer::LapData;

namespace {

// Builds valid laps from per-lap counts. Lap times are reused cyclically, so a single time makes
// every lap identical, and missing oversteer counts are 0.
std::vector<LapData> laps(std::vector<int> understeer, std::vector<int> times, std::vector<int> oversteer = {}) {
    std::vector<LapData> out;
    for (std::size_t i = 0; i < understeer.size(); ++i) {
        LapData l;
        l.valid = true;
        l.understeer_count = understeer[i];
        l.oversteer_count = i < oversteer.size() ? oversteer[i] : 0;
        l.lap_time_ms = times[i % times.size()];
        out.push_back(l);
    }
    return out;
}

// Flags a NotEnoughLaps result as a failure; std::get then throws, so the test stops there.
std::vector<Verdict> verdicts(const std::vector<LapData>& l) {
    auto o = assess(l);
    EXPECT_TRUE(std::holds_alternative<std::vector<Verdict>>(o));
    return std::get<std::vector<Verdict>>(o);
}

// A steady count with lap times that vary points to the car, and with identical times it stays
// Either. A count that varies lap to lap points to the driving. Fewer than 4 laps always gives
// Either.
TEST(DriverVsCar, verdicts_follow_the_examples) {
    const std::vector<int> moving{100000, 102000, 98000, 101000, 99000};
    struct Case {
        const char* name;
        std::vector<LapData> laps;
        Side side;
        std::string text;
    };
    const std::vector<Case> cases{
        {"steady symptom, moving times", laps({6, 6, 5, 6, 6}, moving), Side::Car,
         "6 a lap on every one of 5 laps, while the lap times moved about — it is not following the driving"},
        {"steady symptom, same times", laps({6, 6, 5, 6, 6}, {100000}), Side::Either,
         "6 a lap on every one of 5 laps, but every lap was driven the same way — there is nothing to tell the car from the habit"},
        {"varying symptom, moving times", laps({0, 0, 0, 0}, moving, {1, 8, 2, 9}), Side::Driving,
         "between 1 and 9 a lap over 4 laps — it comes and goes with the lap"},
        {"three laps", laps({2, 2, 2}, moving), Side::Either,
         "2 a lap over 3 laps — 4 laps are what separate the car from the driving, so this is what happened, not whose it is"},
        {"one lap", laps({3}, moving), Side::Either,
         "3 a lap over one lap — 4 laps are what separate the car from the driving, so this is what happened, not whose it is"},
    };
    for (const auto& c : cases) {
        auto v = verdicts(c.laps);
        ASSERT_EQ(v.size(), 1u) << c.name;
        EXPECT_EQ(v[0].side, c.side) << c.name;
        EXPECT_EQ(v[0].text, c.text) << c.name;
    }
}

TEST(DriverVsCar, thresholds_order_and_not_enough_laps) {
    EXPECT_TRUE(std::holds_alternative<NotEnoughLaps>(assess({})));
    // 1.9 a lap gives nothing, exactly 2.0 gives a verdict.
    EXPECT_TRUE(verdicts(laps({2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, {90000})).empty());
    EXPECT_EQ(verdicts(laps({2, 2, 2, 2}, {90000})).size(), 1u);
    // Equal means keep the table order.
    auto v = verdicts(laps({3, 3, 3, 3}, {90000}, {3, 3, 3, 3}));
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].label, "understeer");
    EXPECT_EQ(v[1].label, "oversteer");
    auto bigger = verdicts(laps({3, 3, 3, 3}, {90000}, {5, 5, 5, 5}));
    EXPECT_EQ(bigger[0].label, "oversteer");
}

// Only the first lap stays valid, so one lap time is left and the driving cannot be judged, giving
// Either. All four laps still count for the symptom.
TEST(DriverVsCar, invalid_laps_count_for_symptoms_but_not_for_the_driving) {
    auto l = laps({6, 6, 6, 6}, {90000, 95000, 99000, 80000});
    for (std::size_t i = 1; i < l.size(); ++i) l[i].valid = false;
    auto v = verdicts(l);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].side, Side::Either);
    EXPECT_EQ(v[0].laps, 4u);
}

}  // namespace
