/*
 * Turns Assetto Corsa's three shared-memory pages into a Reading. AssettoCorsa::poll refreshes the
 * mapped pages, copies each one and hands the copies to decode. decode reads fixed byte offsets
 * from each page into the car, session and fixed parts. make_source opens the mapping, while
 * telemetry_is_reachable only checks that the physics page file exists.
 */
#include "core/games/assetto_corsa/source.hpp"

#include <sys/stat.h>

#include "core/games/assetto_corsa/structs.hpp"

namespace ac_core::games::assetto_corsa {

using page::f32;
using page::f32s;
using page::i32;
using structs::StringU16_33;

namespace {

reading::Status status_of(std::int32_t v) {
    // Values 0 to 3 are cast straight to the enum; anything else, such as -1 or 9, reads as Off.
    return v >= 0 && v <= 3 ? static_cast<reading::Status>(v) : reading::Status::Off;
}

// The game numbers its sessions -1 Unknown, 0 Practice … 6 Drag.
reading::SessionKind kind_of(std::int32_t v) {
    // The value is shifted by two, so the game's 0 becomes the enumerator with value 2 and 6
    // becomes 8; -1 and any other out-of-range number give Unknown.
    return v >= 0 && v <= 6 ? static_cast<reading::SessionKind>(v + 2)
                            : reading::SessionKind::Unknown;
}

void decode_fixed(const std::uint8_t* s, reading::Fixed& x) {
    x.car_model = StringU16_33::at(s, 68).text();
    x.track = StringU16_33::at(s, 134).text();
    x.driver_name = StringU16_33::at(s, 332).text();
    x.sector_count = i32(s, 400);
    x.max_rpm = i32(s, 412);
    x.max_fuel_litres = f32(s, 416);
    x.track_length_m = f32(s, 520);
    x.track_config = StringU16_33::at(s, 524).text();
}

void decode_car(const std::uint8_t* p, reading::Car& c) {
    // decode_shared_physics fills the common fields first; the lines below then set the rest from
    // this page's offsets.
    page::decode_shared_physics(p, c);
    c.reference_delta_s = f32(p, 312);
    c.brake_temp_c = f32s<4>(p, 348);
    c.clutch = f32(p, 364);
    // The edge bands are by side of the car: the inner edge of a left wheel is band B.
    auto a = f32s<4>(p, 368);
    auto b = f32s<4>(p, 400);
    // Indices 0 and 2 take band B as their inner edge and 1 and 3 take band A, so they are the
    // left and right wheels in turn.
    c.tyre_temp_inner_c = {b[0], a[1], b[2], a[3]};
    c.tyre_temp_outer_c = {a[0], b[1], a[2], b[3]};
    c.tyre_temp_middle_c = f32s<4>(p, 384);
    c.brake_bias = f32(p, 564);
    c.abs_level = i32(p, 580);
    c.tc_level = i32(p, 584);
    c.tc_in_action = f32(p, 588);
    c.abs_in_action = f32(p, 592);
    // Pad and disc thickness are zeroed, in line with brake_wear being false in CAPABILITIES.
    c.brake_pad_mm = {};
    c.brake_disc_mm = {};
}

void decode_session(const std::uint8_t* g, reading::Session& s) {
    s.status = status_of(i32(g, 4));
    s.kind = kind_of(i32(g, 8));
    s.completed_laps = i32(g, 132);
    s.position = i32(g, 136);
    s.current_lap_ms = i32(g, 140);
    s.last_lap_ms = i32(g, 144);
    s.best_lap_ms = i32(g, 148);
    s.session_time_left_ms = f32(g, 152);
    s.distance_travelled_m = f32(g, 156);
    s.current_sector = i32(g, 164);
    s.last_sector_ms = i32(g, 168);
    s.total_laps = i32(g, 172);
    s.compound.assign(StringU16_33::at(g, 176).text());
    s.track_position = f32(g, 248);
    s.car_position_m = f32s<3>(g, 252);
    s.in_pit_lane = i32(g, 276) != 0;
    s.surface_grip = f32(g, 280);
    s.wind_speed_kmh = f32(g, 288);
    s.wind_direction_deg = f32(g, 292);
    s.tc_cut = i32(g, 312);
    s.engine_map = i32(g, 316);
    s.fuel_per_lap = f32(g, 324);
    s.lap_is_valid = true;  // the game publishes no validity
}

}  // namespace

reading::Reading decode(const std::uint8_t* static_page, const std::uint8_t* physics,
                        const std::uint8_t* graphics) {
    reading::Reading r;
    decode_car(physics, r.car);
    decode_session(graphics, r.session);
    decode_fixed(static_page, r.fixed);
    // Every reading carries the same fixed capabilities.
    r.capabilities = CAPABILITIES;
    return r;
}

std::optional<reading::Reading> AssettoCorsa::poll() {
    // A failed refresh gives no reading for this poll rather than an error.
    if (!memory_.refresh()) return std::nullopt;
    return decode(memory_.copy(Page::Static), memory_.copy(Page::Physics),
                  memory_.copy(Page::Graphics));
}

Result<AssettoCorsa> make_source(std::string_view dir) {
    auto memory = shm::Memory::open(dir);
    // The error from open passes through unchanged.
    if (!memory) return memory.error();
    return AssettoCorsa(std::move(memory).value());
}

bool telemetry_is_reachable(std::string_view dir) {
    struct stat st {};
    // stat only confirms the file is there; it does not map the file or check its size or version.
    return ::stat(page_path(dir, "acpmf_physics").c_str(), &st) == 0;
}

}  // namespace ac_core::games::assetto_corsa
