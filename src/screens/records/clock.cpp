/*
 * Formats millisecond times as minutes plus zero-padded seconds with three decimals: 83456 gives
 * "1:23.456", and zero or negative gives a dash.
 */
#include "src/screens/records/clock.hpp"

#include <cmath>

#include <fmt/format.h>

#include "src/screens/common/numbers.hpp"

namespace kerbwright::screens::records {

std::string clock(std::int32_t ms) {
    if (ms < 1) return "—";
    float s = static_cast<float>(ms) / 1000.0f;
    std::int32_t m = saturate_i32(std::floor(s / 60.0f));
    float r = s - static_cast<float>(m) * 60.0f;
    return fmt::format("{}:{:06.3f}", m, r);
}

}  // namespace kerbwright::screens::records
