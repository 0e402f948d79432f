/*
 * Checks how tyre and brake windows are chosen between a car's class and the user's settings, how
 * the lap clock is written, and which recommendation is put first. The parameterised cases pass a
 * car name, tyre minimum, tyre maximum and brake maximum to resolve_windows. They then compare the
 * resulting tyre window and all four brake limits.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "src/screens/common/cards.hpp"
#include "src/screens/common/windows.hpp"
#include "src/screens/records/clock.hpp"
#include "src/theme.hpp"

namespace kerbwright::screens {
namespace {

// Holds the input settings, then the expected tyre bounds and four brake maxima.
struct WindowCase {
    const char* car;
    float tmin, tmax, bmax;
    float lo, hi;
    std::array<float, 4> brakes;
};

class ClassWindowsTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(ClassWindowsTest, resolves_from_the_class_or_the_settings) {
    const WindowCase& c = GetParam();
    ClassWindows w = resolve_windows(c.car, c.tmin, c.tmax, c.bmax);
    EXPECT_FLOAT_EQ(w.tyre.lo, c.lo);
    EXPECT_FLOAT_EQ(w.tyre.hi, c.hi);
    EXPECT_FALSE(w.tyre.hi_excluded);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(w.brake_max[i], c.brakes[i]) << i;
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

// A known class overrides settings left at 70, 105 and 800, within a small tolerance: 70.005 still
// counts as unchanged, 70.02 does not. Once a setting changes, the settings set the tyre window, a
// reversed pair is swapped, and a NaN minimum leaves a window of the maximum alone. With 900 set,
// the formula car keeps its class tyre window but takes 900 for every brake.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassWindowsTest,
    ::testing::Values(WindowCase{"ks_ferrari_488_gt3", 70, 105, 800, 75, 100, {650, 650, 500, 500}},
                      WindowCase{"some_mystery_car", 70, 105, 800, 70, 105, {800, 800, 800, 800}},
                      WindowCase{"ks_ferrari_488_gt3", 70.005f, 105, 800, 75, 100, {650, 650, 500, 500}},
                      WindowCase{"ks_ferrari_488_gt3", 70.02f, 105, 800, 70.02f, 105, {650, 650, 500, 500}},
                      WindowCase{"ks_ferrari_488_gt3", 100, 80, 800, 80, 100, {650, 650, 500, 500}},
                      WindowCase{"rss_formula_hybrid_2021", 70, 105, 900, 85, 110, {900, 900, 900, 900}},
                      WindowCase{"ks_ferrari_488_gt3", NaN, 90, 800, 90, 90, {650, 650, 500, 500}}));

TEST(ClassWindows, the_upper_bound_is_good) {
    ClassWindows w = resolve_windows("ks_porsche_cayman_gt4_clubsport", 70, 105, 800);
    ASSERT_FLOAT_EQ(w.tyre.hi, 95);
    // The upper bound is inside the window, so a reading of exactly 95 is good.
    EXPECT_EQ(theme::verdict(w.tyre, 95, 10), Palette::good());
}

TEST(LapClock, writes_minutes_and_three_decimals) {
    struct {
        std::int32_t ms;
        const char* text;
    } cases[] = {{83456, "1:23.456"}, {5500, "0:05.500"},     {60000, "1:00.000"}, {59999, "0:59.999"},
                 {1, "0:00.001"},     {3599999, "59:59.999"}, {0, "—"},          {-5, "—"}};
    // Milliseconds become minutes, two-digit seconds and three decimals; zero and negative times
    // show a dash.
    for (auto c : cases) EXPECT_EQ(records::clock(c.ms), c.text) << c.ms;
}

using ac_core::engineer::Recommendation;
using ac_core::engineer::Severity;

Recommendation rec(Severity s, float order, std::string msg) {
    Recommendation r;
    r.severity = s;
    // confidence is the ordering key between entries of the same severity.
    r.confidence = order;
    r.message = std::move(msg);
    return r;
}

TEST(TopRecommendation, severity_first_then_the_later_of_equals) {
    std::vector<Recommendation> list{rec(Severity::Warning, 0.5f, "a"), rec(Severity::Critical, 0.1f, "b"),
                                     rec(Severity::Critical, 0.1f, "c")};
    // Severity outranks confidence, and of two equal entries the later one wins.
    EXPECT_EQ(top(list)->message, "c");
    std::vector<Recommendation> info{rec(Severity::Warning, 0.1f, "w"), rec(Severity::Info, 9, "i")};
    EXPECT_EQ(top(info)->message, "w");
    std::vector<Recommendation> zeros{rec(Severity::Info, 0.0f, "plus"), rec(Severity::Info, -0.0f, "minus")};
    // Confidence is compared so that -0 ranks below +0 and NaN above 1e9, and an empty list gives
    // null.
    EXPECT_EQ(top(zeros)->message, "plus");
    std::vector<Recommendation> nan{rec(Severity::Info, 1e9f, "big"), rec(Severity::Info, NaN, "nan")};
    EXPECT_EQ(top(nan)->message, "nan");
    EXPECT_EQ(top({}), nullptr);
}

}  // namespace
}  // namespace kerbwright::screens
