/*
 * Checks that fixed() prints floats exactly as fmt's fixed format does, and that the pressure and
 * temperature text converts into the chosen unit and adds its suffix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "core/engineer/rules.hpp"

namespace ac_core::engineer {
namespace {

TEST(NumberForms, fixed_decimals_round_as_printf_does) {
    // Covers halves, values just below a rounding step such as 26.1 psi in bar, signed zero, huge
    // magnitudes, NaN and infinity.
    const float values[] = {0.0f,   -0.0f,  0.25f,   0.35f,    27.25f, 2.5f,   3.5f,
                            -0.04f, 1.005f, 12.4f,   -3.0f,    99.95f, 0.05f,  1799.5f,
                            1e10f,  -2e12f, 26.1f * 0.0689476f, 6.6666665f,
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float v : values)
        for (int d = 0; d <= 2; ++d)
            EXPECT_EQ(fixed(v, d), fmt::format("{:.{}f}", v, d)) << v << " with " << d;
}

TEST(NumberForms, units_of_pressures_and_temperatures) {
    EXPECT_EQ(pressure_text(27.5f, PressureUnit::Psi), "27.5 psi");
    EXPECT_EQ(pressure_text(27.5f, PressureUnit::Bar), "1.90 bar");
    EXPECT_EQ(pressure_text(27.5f, PressureUnit::Kpa), "189.6 kPa");
    // 105°C is 105 × 1.8 + 32 = 221°F; a temperature difference takes no offset, so 8°C becomes
    // 14.4 and prints as 14°F.
    EXPECT_EQ(temp_text(105.0f, TempUnit::Fahrenheit), "221°F");
    EXPECT_EQ(temp_text(-3.4f, TempUnit::Celsius), "-3°C");
    EXPECT_EQ(temp_diff_text(8.0f, TempUnit::Fahrenheit), "14°F");
}

}  // namespace
}  // namespace ac_core::engineer
