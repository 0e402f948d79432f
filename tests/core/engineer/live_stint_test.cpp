// A stint of three laps through the whole engineer path the live state runs per sample:
// statistics, rules, then steadying on the sample-counting clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/steady.hpp"
#include "tests/core/engineer/scenario.hpp"

namespace ac_core::engineer::testing {
namespace {

constexpr int LAP = 400;  // samples per lap, 6.4 s

struct Stint {
    Scenario s;
    steady::Steady steady;
    std::uint64_t accepted = 0;

    Stint() {
        s.reading.capabilities.tyre_wear = true;
        s.reading.session.fuel_per_lap = 2.5f;
        s.script = [](Reading& r, int i) {
            const int lap = i / LAP;
            r.session.completed_laps = lap;
            r.session.track_position = static_cast<float>(i % LAP) / LAP;
            r.car.fuel_litres = 9.0f - 2.5f * static_cast<float>(i) / LAP;
            r.car.tyre_pressure_psi[0] = 29.0f;              // a front left set too high
            r.car.tyre_wear[0] = 100.0f - 2.5f * lap;        // wearing 2.5 % a lap
            r.car.brake_temp_c[0] = lap == 2 ? 660.0f : 400.0f;  // a duct blocked on lap 3
        };
    }

    std::vector<Recommendation> step() {
        auto fresh = s.sample();
        ++accepted;
        const float now = static_cast<float>(accepted) * static_cast<float>(16) / 1000.0f;
        return steady.settle(now, std::move(fresh));
    }

    std::vector<Recommendation> until(int index) {
        std::vector<Recommendation> out;
        while (s.index <= index) out = step();
        return out;
    }
};

std::vector<std::string> messages(const std::vector<Recommendation>& list) {
    std::vector<std::string> out;
    for (const auto& r : list) out.push_back(r.message);
    return out;
}

const std::string PRESSURE = "FL pressure: 29.0 psi (target 27.5 psi)";

TEST(LiveStint, ranked_advice_builds_up_over_the_stint_and_lingers_after_it) {
    Stint st;
    // The pressure gate opens after a second, the steadying shows it 2.5 s later.
    EXPECT_TRUE(st.until(62).empty());
    EXPECT_TRUE(st.until(210).empty());
    EXPECT_EQ(messages(st.until(230)), std::vector<std::string>{PRESSURE});

    // Below three laps of fuel from sample 241; shown after the hold, ahead of the pressure.
    EXPECT_EQ(messages(st.until(390)), std::vector<std::string>{PRESSURE});
    const auto lap_one = st.until(410);
    ASSERT_EQ(lap_one.size(), 2u);
    EXPECT_EQ(lap_one[0].component, "Strategy");
    EXPECT_EQ(lap_one[0].severity, Severity::Critical);
    EXPECT_EQ(lap_one[1].message, PRESSURE);

    // Lap 3: the worn front left and the cooking brake join.
    const auto end = st.until(3 * LAP - 1);
    ASSERT_EQ(end.size(), 4u);
    EXPECT_EQ(end[0].message, "FL brakes cooking: 660°C");
    EXPECT_TRUE(end[1].message == "FUEL LOW: 0.6 laps" || end[1].message == "FUEL LOW: 0.7 laps")
        << end[1].message;
    EXPECT_EQ(end[2].message, "FL high wear: 95.0%");
    ASSERT_TRUE(end[2].reasons.has_value());
    EXPECT_EQ(end[2].reasons->why, "2 laps on this set");
    EXPECT_EQ(end[2].reasons->check,
              "the life on FL at the end of the next lap: ~4 laps left at this rate");
    EXPECT_EQ(end[3].message, PRESSURE);

    // Into the pits for fresh tyres, fuel and a cooled brake: the engineer stops at once, the
    // shown advice lingers four seconds in its last wording.
    st.s.script = [](Reading& r, int) {
        r.car.speed_kmh = 60;
        r.car.fuel_litres = 60;
        r.car.tyre_pressure_psi[0] = 27.5f;
        r.car.tyre_wear[0] = 100;
        r.car.brake_temp_c[0] = 400;
    };
    const int pit = st.s.index;
    const auto lingering = st.until(pit + 240);
    EXPECT_EQ(messages(lingering), messages(end));
    EXPECT_TRUE(st.until(pit + 260).empty());
}

}  // namespace
}  // namespace ac_core::engineer::testing
