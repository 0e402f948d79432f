/*
 * Tests braking::look, which compares each lap corner with its reference and gives each corner at
 * most one Fault, and advice(), which groups corners by fault into messages. Spec carries only
 * braking figures and lost time. comparison() builds a lap Corner and a reference Corner from
 * them, so each case changes a field or two from neutral defaults and lost_ms decides whether
 * anything counts.
 */
#include "core/braking.hpp"

#include <gtest/gtest.h>

using namespace ac_core;
using namespace ac_core::braking;
using corners::CornerComparison;
using engineer::Severity;

namespace {

// A lap corner and its reference with braking figures; no traces, so `lost_ms` decides.
struct Spec {
    // Both sides start identical with 50 ms lost, so a default Spec shows no fault, and any fault
    // comes from the fields a case changes.
    std::uint32_t number = 1;
    std::int32_t lost = 50;
    float lap_g = 1.0f, ref_g = 1.0f;
    std::int32_t lap_trail = 200, ref_trail = 200;
    float lap_bp = 0.5f, ref_bp = 0.5f;
    float lap_min = 100.0f, ref_min = 100.0f;
};

CornerComparison comparison(const Spec& s) {
    // brake_point and braking->start get the same value, a fraction of the lap, which look
    // multiplies by track_m to get metres.
    auto make = [&](float g, std::int32_t trail, float bp, float min) {
        corners::Corner c;
        c.number = s.number;
        c.brake_point = bp;
        c.braking = corners::Braking{};
        c.braking->start = bp;
        c.braking->peak_decel_g = g;
        c.braking->trail_ms = trail;
        c.apex_speed = min;
        return c;
    };
    return CornerComparison{make(s.lap_g, s.lap_trail, s.lap_bp, s.lap_min),
                            make(s.ref_g, s.ref_trail, s.ref_bp, s.ref_min), s.lost};
}

// Runs look on a single corner with no traces and returns that corner's fault, or nullopt when
// there is none.
std::optional<Fault> fault_of(const Spec& s, float track_m = 1000.0f) {
    return look({comparison(s)}, {}, {}, track_m).corners.at(0).fault;
}

TEST(Braking, one_fault_a_corner_from_the_table) {
    struct Case {
        const char* name;
        Spec spec;
        float track;
        std::optional<Fault> fault;
    };
    auto with = [](auto f) {
        Spec s;
        f(s);
        return s;
    };
    // Thresholds shown by the pairs. More than 30 ms must be lost. Peak deceleration must fall
    // more than 0.12 g short of the reference. The brake point must be more than 8 m early: 0.5 -
    // 0.4915 = 0.0085 of a 1000 m lap is 8.5 m, and with no track length it never counts. Trail
    // must differ by more than 100 ms either way. A soft and early corner reports SoftInitial. A
    // minimum of 96.5 against 100 is SlowMinimum.
    const std::vector<Case> cases{
        {"30 ms lost is no fault", with([](Spec& s) { s.lost = 30, s.lap_g = 0.5f; }), 1000, {}},
        {"31 ms can be", with([](Spec& s) { s.lost = 31, s.lap_g = 0.5f; }), 1000, Fault::SoftInitial},
        {"-0.12 g is not soft", with([](Spec& s) { s.lap_g = 0.0f, s.ref_g = 0.12f; }), 1000, {}},
        {"-0.13 g is soft", with([](Spec& s) { s.lap_g = 0.0f, s.ref_g = 0.13f; }), 1000, Fault::SoftInitial},
        {"8 m early is not", with([](Spec& s) { s.lap_bp = 0.492f; }), 1000, {}},
        {"8.5 m early is", with([](Spec& s) { s.lap_bp = 0.4915f; }), 1000, Fault::EarlyPoint},
        {"no track length, no early point", with([](Spec& s) { s.lap_bp = 0.4f; }), 0, {}},
        {"trail -100 is fine", with([](Spec& s) { s.lap_trail = 100; }), 1000, {}},
        {"trail -101 is short", with([](Spec& s) { s.lap_trail = 99; }), 1000, Fault::ShortTrail},
        {"trail +101 is long", with([](Spec& s) { s.lap_trail = 301; }), 1000, Fault::LongTrail},
        {"soft and early is soft", with([](Spec& s) { s.lap_g = 0.5f, s.lap_bp = 0.4f; }), 1000, Fault::SoftInitial},
        {"slow minimum", with([](Spec& s) { s.lap_min = 96.5f; }), 1000, Fault::SlowMinimum},
    };
    for (const auto& c : cases) EXPECT_EQ(fault_of(c.spec, c.track), c.fault) << c.name;
}

TEST(Braking, early_points_add_up_into_one_piece_of_advice) {
    auto early = [](std::uint32_t n, std::int32_t lost) {
        Spec s;
        s.number = n;
        s.lost = lost;
        s.lap_bp = 0.48f;  // 20 m early on a 1 km lap
        return comparison(s);
    };
    // The losses add up to 35 + 50 + 40 = 125 ms, shown as 0.12 s. Corners are listed from the
    // largest loss down (T2 50, T3 40, T1 35), and the distance is 0.02 of 1000 m, which is 20 m.
    auto advice = look({early(1, 35), early(2, 50), early(3, 40)}, {}, {}, 1000.0f).advice();
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_EQ(advice[0].severity, Severity::Info);
    EXPECT_EQ(advice[0].reasons->what_it_did, "0.12 s between entry and apex across T2, T3, T1");
    EXPECT_EQ(advice[0].action,
              "Move the brake point about 20 m later in T2, T3, T1. Do it one corner at a time, not all of them at once.");
    EXPECT_EQ(advice[0].component, "BRAKING");

    // A total of 31 + 40 = 71 ms gives no advice, while 150 + 150 = 300 ms raises the advice to
    // Warning.
    EXPECT_TRUE(look({early(1, 31), early(2, 40)}, {}, {}, 1000.0f).advice().empty());
    auto big = look({early(1, 150), early(2, 150)}, {}, {}, 1000.0f).advice();
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].severity, Severity::Warning);
}

TEST(Braking, short_trail_figures_are_the_mean_release) {
    auto short_by = [](std::uint32_t n, std::int32_t ms) {
        Spec s;
        s.number = n;
        s.lost = 200;
        s.lap_trail = 300 - ms;
        s.ref_trail = 300;
        return comparison(s);
    };
    // Against a 300 ms reference, the lap trails are 150 and 50 ms, so the shortfalls are 150 and
    // 250 ms. The action quotes their mean, 200 ms.
    auto advice = look({short_by(1, 150), short_by(2, 250)}, {}, {}, 1000.0f).advice();
    ASSERT_EQ(advice.size(), 1u);
    EXPECT_FLOAT_EQ(advice[0].reasons->values[0], 0.15f);
    EXPECT_NE(advice[0].action.find("still braking 200 ms after"), std::string::npos) << advice[0].action;
}

TEST(Braking, several_faults_come_largest_total_first) {
    Spec soft, late;
    soft.number = 1, soft.lost = 120, soft.lap_g = 0.5f;
    // late trails 400 ms against 200, which is LongTrail with 400 ms lost. soft reaches 0.5 g
    // against 1.0 g with 120 ms lost. The larger total puts the trail message first.
    late.number = 2, late.lost = 400, late.lap_trail = 400;
    auto advice = look({comparison(soft), comparison(late)}, {}, {}, 1000.0f).advice();
    ASSERT_EQ(advice.size(), 2u);
    EXPECT_EQ(advice[0].message, "You stay on the brake well past the point the reference is off it.");
    EXPECT_EQ(advice[1].message, "You are not asking the car for all the braking it has.");
    EXPECT_EQ(advice[1].action, "Press harder in the first moment of the pedal. You reach 0.50 g where the reference reaches 1.00 g.");
}

}  // namespace
