/*
 * Decodes Competizione's three shared pages into a Reading. decode_car reads the physics page
 * (shared fields plus Competizione's own), decode_session reads the graphics page, and
 * decode_fixed reads the static page. poll refreshes the mapped pages and hands their copies to
 * decode, giving nothing when the refresh fails.
 */
#include "core/games/assetto_corsa_competizione/source.hpp"

#include "core/games/assetto_corsa/source.hpp"
#include "core/games/assetto_corsa/structs.hpp"

namespace ac_core::games::assetto_corsa_competizione {

using assetto_corsa::structs::StringU16_33;
using page::f32;
using page::f32s;
using page::i32;

namespace {

constexpr std::size_t CAR_COORDINATES = 256;
constexpr std::uint32_t CAR_SLOTS = 60;

reading::Status status_of(std::int32_t v) {
    // Values 0 to 3 map onto Status as they are; anything else, negatives included, becomes Off.
    return v >= 0 && v <= 3 ? static_cast<reading::Status>(v) : reading::Status::Off;
}

// The game numbers its sessions from 0 Practice to 8 Superpole.
reading::SessionKind kind_of(std::int32_t v) {
    // The page value is shifted by two, so 0 becomes enum position 2 and 8 becomes 10; anything
    // outside 0 to 8 gives Unknown.
    return v >= 0 && v <= 8 ? static_cast<reading::SessionKind>(v + 2)
                            : reading::SessionKind::Unknown;
}

// Each half is trimmed, the halves are joined by one space, and the result is trimmed again, so a
// missing surname gives just the first name: " Ann " and "" give "Ann".
std::string join_name(std::string first, std::string last) {
    std::string joined(trim_white(first));
    joined += ' ';
    joined += trim_white(last);
    return std::string(trim_white(joined));
}

void decode_fixed(const std::uint8_t* s, reading::Fixed& x) {
    x.car_model = StringU16_33::at(s, 68).text();
    x.track = StringU16_33::at(s, 134).text();
    x.driver_name = join_name(StringU16_33::at(s, 200).text(), StringU16_33::at(s, 266).text());
    // Nothing on this page fills the track configuration, so it is cleared rather than left over
    // from an earlier use of the same Fixed.
    x.track_config.clear();
    x.sector_count = i32(s, 400);
    x.max_rpm = i32(s, 412);
    x.max_fuel_litres = f32(s, 416);
    x.track_length_m = f32(s, 520);
}

void decode_car(const std::uint8_t* p, reading::Car& c) {
    page::decode_shared_physics(p, c);
    c.brake_temp_c = f32s<4>(p, 348);
    c.clutch = f32(p, 364);
    c.tyre_temp_inner_c = f32s<4>(p, 368);
    c.tyre_temp_middle_c = f32s<4>(p, 384);
    c.tyre_temp_outer_c = f32s<4>(p, 400);
    c.brake_bias = f32(p, 564);
    // The page stores these as integers; they are widened into the float fields.
    c.tc_in_action = static_cast<float>(i32(p, 672));
    c.abs_in_action = static_cast<float>(i32(p, 676));
    c.brake_pad_mm = f32s<4>(p, 740);
    c.brake_disc_mm = f32s<4>(p, 756);
}

// Three of the car's values live on the graphics page.
void decode_session(const std::uint8_t* g, reading::Session& s, reading::Car& c) {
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
    // The player's slot indexes a table of three floats per car starting at CAR_COORDINATES, so
    // slot 2 reads from 256 + 24 = 280. A negative slot becomes huge in the unsigned cast, so it
    // and any slot from 60 up give a zero position.
    auto slot = static_cast<std::uint32_t>(i32(g, 1216));
    s.car_position_m = slot < CAR_SLOTS ? f32s<3>(g, CAR_COORDINATES + 12 * slot)
                                        : std::array<float, 3>{};
    s.in_pit_lane = i32(g, 1236) != 0;
    s.surface_grip = f32(g, 1240);
    s.wind_speed_kmh = f32(g, 1248);
    s.wind_direction_deg = f32(g, 1252);
    c.tc_level = i32(g, 1268);
    s.tc_cut = i32(g, 1272);
    s.engine_map = i32(g, 1276);
    c.abs_level = i32(g, 1280);
    s.fuel_per_lap = f32(g, 1284);
    // Converts milliseconds to seconds: -1250 becomes -1.25.
    c.reference_delta_s = static_cast<float>(i32(g, 1360)) / 1000.0f;
    s.lap_is_valid = i32(g, 1408) != 0;
}

}  // namespace

reading::Reading decode(const std::uint8_t* static_page, const std::uint8_t* physics,
                        const std::uint8_t* graphics) {
    reading::Reading r;
    // After this physics pass, the graphics pass also writes tc_level, abs_level and
    // reference_delta_s into the same car.
    decode_car(physics, r.car);
    decode_session(graphics, r.session, r.car);
    decode_fixed(static_page, r.fixed);
    r.capabilities = CAPABILITIES;
    return r;
}

std::optional<reading::Reading> Competizione::poll() {
    if (!memory_.refresh()) return std::nullopt;
    return decode(memory_.copy(Page::Static), memory_.copy(Page::Physics),
                  memory_.copy(Page::Graphics));
}

Result<Competizione> make_source(std::string_view dir) {
    auto memory = shm::Memory::open(dir);
    if (!memory) return memory.error();
    return Competizione(std::move(memory).value());
}

bool telemetry_is_reachable(std::string_view dir) {
    return assetto_corsa::telemetry_is_reachable(dir);
}

}  // namespace ac_core::games::assetto_corsa_competizione
