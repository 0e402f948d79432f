/*
 * Checks slips::over, which finds slides in lap traces and ties each one to a corner or to a
 * fraction of the lap, and the advice that its result gives. lap_with paints slip onto a plain
 * trace: a rear lock goes on wheel 2, and every other slide goes on wheel 0. Locks add light
 * brake, and a spin adds throttle. Points sit 100 ms apart and 1/1000 of the lap each, so point 45
 * lies inside corner 4 and point 80 lies at 8 %.
 */
#include "core/slips.hpp"

#include <gtest/gtest.h>

#include "core/lap_trace.hpp"

using namespace ac_core;
using namespace ac_core::slips;
using analyzer::TelemetryPoint;
using engineer::Severity;

namespace {

struct Slide {
    // Both ends are included, so a slide from 45 to 46 lasts 100 ms.
    int from, to;  // point indices, 100 ms apart
    Kind kind;
    float slip = 0.5f;
};

// One lap of 100 points, corner 4 between 0.040 and 0.060, slides painted on.
std::vector<TelemetryPoint> lap_with(std::vector<Slide> slides) {
    return kw_test::trace(100, [&](int i, TelemetryPoint& p) {
        p.gas = 0.0f;
        for (const auto& s : slides) {
            if (i < s.from || i > s.to) continue;
            std::size_t w = s.kind == Kind::RearLocked ? 2 : 0;
            p.detail.wheel_slip[w] = s.slip;
            if (s.kind == Kind::Spun)
                p.gas = 0.5f;
            else
                p.brake = 0.15f;
        }
    });
}

const std::vector<corners::Corner> CORNERS = [] {
    corners::Corner c;
    c.number = 4;
    c.entry = 0.040f;
    c.exit = 0.060f;
    return std::vector<corners::Corner>{c};
}();

TEST(Slips, a_slide_needs_100_ms) {
    struct Case {
        Slide slide;
        std::size_t events;
    };
    // One point is no slide and two points are one; a slip of 0.35 is enough and 0.349 is not; a
    // spin counts like a lock.
    for (auto c : {Case{{45, 45, Kind::FrontLocked}, 0}, Case{{45, 46, Kind::FrontLocked}, 1},
                   Case{{45, 46, Kind::FrontLocked, 0.35f}, 1}, Case{{45, 46, Kind::FrontLocked, 0.349f}, 0},
                   Case{{45, 46, Kind::Spun}, 1}}) {
        auto f = over({lap_with({c.slide})}, CORNERS);
        EXPECT_EQ(f.events.size(), c.events) << c.slide.from << " " << c.slide.slip;
    }
}

TEST(Slips, a_lap_without_extra_channels_is_not_counted) {
    auto lap = lap_with({{45, 50, Kind::FrontLocked}});
    // Without the measured extra channels the lap is left out entirely, so no laps are counted and
    // no advice is given.
    for (auto& p : lap) p.detail.measured = false;
    auto f = over({lap}, CORNERS);
    EXPECT_FALSE(f.measured);
    EXPECT_EQ(f.laps, 0u);
    EXPECT_TRUE(f.advice().empty());
}

TEST(Slips, one_event_per_place_and_kind_in_a_lap) {
    // The first two slides fall inside T4 and make a single event whose 200 ms are those of the
    // first slide, not the longer second one; the third slide lies outside any corner and is
    // placed by lap fraction.
    auto f = over({lap_with({{42, 44, Kind::FrontLocked}, {50, 53, Kind::FrontLocked}, {80, 82, Kind::FrontLocked}})},
                  CORNERS);
    ASSERT_EQ(f.events.size(), 2u);
    EXPECT_EQ(f.events[0].place(), "T4");
    EXPECT_EQ(f.events[0].ms, 200);
    EXPECT_EQ(f.events[1].place(), "8 % round");
}

TEST(Slips, a_lock_up_repeated_at_one_corner_is_named_with_its_laps) {
    std::vector<std::vector<TelemetryPoint>> laps;
    // Three of the five laps lock at T4, and their three 200 ms events add up to the 0.6 s shown
    // in what_it_did.
    for (int i = 0; i < 5; ++i)
        laps.push_back(lap_with(i < 3 ? std::vector<Slide>{{45, 47, Kind::FrontLocked}} : std::vector<Slide>{}));
    auto advice = over(laps, CORNERS).advice();
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_EQ(advice[0].message, "The fronts lock at T4, on 3 of your 5 laps.");
    EXPECT_EQ(advice[0].severity, Severity::Warning);
    EXPECT_EQ(advice[0].component, "BRAKING");
    EXPECT_EQ(advice[0].category, "Driving");
    ASSERT_TRUE(advice[0].reasons);
    EXPECT_EQ(advice[0].reasons->why, "front locked, the steering stops working and the car runs wide");
    EXPECT_EQ(advice[0].reasons->what_it_did, "0.6 s of it across the lap, at T4, T4, T4");
    EXPECT_EQ(advice[0].reasons->values.size(), 3u);
}

TEST(Slips, rear_lock_ups_are_critical_and_come_first) {
    // The front lock at point 20 lies outside the corner, and the spin at point 87, which is 0.087
    // of the lap, is rounded to 9 % in the check text.
    auto f = over({lap_with({{20, 22, Kind::FrontLocked}, {70, 72, Kind::RearLocked}, {87, 89, Kind::Spun}})}, CORNERS);
    auto advice = f.advice();
    ASSERT_EQ(advice.size(), 3u);
    EXPECT_EQ(advice[0].severity, Severity::Critical);
    EXPECT_EQ(advice[0].message, "The rears locked in 1 places.");
    EXPECT_EQ(advice[1].message, "The fronts locked in 1 places.");
    EXPECT_EQ(advice[1].severity, Severity::Info);
    EXPECT_EQ(advice[2].component, "TRACTION");
    EXPECT_EQ(advice[2].reasons->check, "whether it still happens at 9 % round next run");
}

}  // namespace
