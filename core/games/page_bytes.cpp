/*
 * Decodes page fields: UTF-16 text into UTF-8, and the physics fields that both games lay out
 * alike.
 */
#include "core/games/page_bytes.hpp"

#include "core/games/reading.hpp"

#include "core/util/unicode.hpp"

namespace ac_core::games::page {

std::string utf16_text(const std::uint8_t* p, std::size_t units) {
    // n becomes the text's length, stopping at the first zero unit or at `units`.
    std::size_t n = 0;
    auto unit = [p](std::size_t i) {
        // Units are little-endian, low byte first.
        return static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    };
    while (n < units && unit(n) != 0) ++n;
    std::string out;
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        char16_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
            char16_t lo = unit(i + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // A high and a low surrogate combine: D83D followed by DE00 gives 0x10000 + (0x3D
                // << 10) + 0x200 = 0x1F600.
                char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(lo) - 0xDC00);
                unicode::append_utf8(out, cp);
                ++i;
                continue;
            }
        }
        // A high surrogate at the end or not followed by a low one, and any stray low one, become
        // the replacement character.
        bool lone = u >= 0xD800 && u <= 0xDFFF;
        unicode::append_utf8(out, lone ? unicode::REPLACEMENT : char32_t(u));
    }
    return out;
}

void decode_shared_physics(const std::uint8_t* p, reading::Car& c) {
    c.throttle = f32(p, 4);
    c.brake = f32(p, 8);
    c.fuel_litres = f32(p, 12);
    // So reverse becomes -1, neutral 0 and first gear 1.
    c.gear = i32(p, 16) - 1;  // the page counts reverse 0, neutral 1
    c.rpm = i32(p, 20);
    c.steer_angle = f32(p, 24);
    c.speed_kmh = f32(p, 28);
    c.acc_g = f32s<3>(p, 44);
    c.wheel_slip = f32s<4>(p, 56);
    c.wheel_load = f32s<4>(p, 72);
    c.tyre_pressure_psi = f32s<4>(p, 88);
    c.tyre_wear = f32s<4>(p, 120);
    c.tyre_core_temp_c = f32s<4>(p, 152);
    c.camber_rad = f32s<4>(p, 168);
    c.suspension_travel = f32s<4>(p, 184);
    c.tc = f32(p, 204);
    c.damage = f32s<5>(p, 224);
    c.tyres_off_track = i32(p, 244);
    c.pit_limiter = i32(p, 248) != 0;
    c.abs = f32(p, 252);
    c.ride_height_m = f32s<2>(p, 268);
    c.air_temp_c = f32(p, 288);
    c.road_temp_c = f32(p, 292);
    c.force_feedback = f32(p, 308);
}

}  // namespace ac_core::games::page
