#pragma once
// Conversions the screens share.
#include <cmath>
#include <cstdint>
#include <limits>

namespace kerbwright::screens {

// Truncated toward zero; beyond the range gives its nearest end, not a number gives 0.
inline std::int32_t saturate_i32(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

}  // namespace kerbwright::screens
