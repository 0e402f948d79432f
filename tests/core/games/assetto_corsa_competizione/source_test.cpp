/*
 * Checks the second game's shared-memory source with the same page fixture: the plain field
 * offsets, the converted values, session numbering, driver name joining, per-slot car position,
 * the empty-page defaults and the version check. Its layout matches the first game's for the early
 * fields, but the tyre edge bands are read directly and many graphics fields sit past offset 1200.
 * Each poll writes the pages and builds a new source, so every edit made before the call is seen.
 */
#include "core/games/assetto_corsa_competizione/source.hpp"

#include <gtest/gtest.h>

#include "tests/core/games/page_fixture.hpp"

namespace ac_core::games::assetto_corsa_competizione {
namespace {

using games::testing::Field;
using games::testing::Pages;
using games::testing::TempDir;
using reading::SessionKind;

class AccPages : public ::testing::Test {
protected:
    Pages pages{shm::LAYOUT};
    TempDir dir;

    // Records a failure and returns nothing when make_source refuses the pages, so tests can stop
    // with ASSERT_TRUE.
    std::optional<reading::Reading> poll_once() {
        pages.write(dir);
        auto src = make_source(dir.dir());
        if (!src) {
            ADD_FAILURE() << src.message();
            return std::nullopt;
        }
        return src->poll();
    }
};

TEST_F(AccPages, every_plain_field_lands_in_its_member) {
    constexpr auto S = Page::Static;
    constexpr auto P = Page::Physics;
    constexpr auto G = Page::Graphics;
    // Unlike the first game, the inner and outer bands map straight to their members, pad and disc
    // thickness are read, and grip, wind, the aid levels and fuel per lap sit far into the
    // graphics page.
    const std::vector<Field> fields = {
        KW_FIELD("sector_count", S, 400, 1, true, r.fixed.sector_count),
        KW_FIELD("max_rpm", S, 412, 1, true, r.fixed.max_rpm),
        KW_FIELD("max_fuel_litres", S, 416, 1, false, r.fixed.max_fuel_litres),
        KW_FIELD("track_length_m", S, 520, 1, false, r.fixed.track_length_m),
        KW_FIELD("throttle", P, 4, 1, false, r.car.throttle),
        KW_FIELD("brake", P, 8, 1, false, r.car.brake),
        KW_FIELD("fuel_litres", P, 12, 1, false, r.car.fuel_litres),
        KW_FIELD("rpm", P, 20, 1, true, r.car.rpm),
        KW_FIELD("steer_angle", P, 24, 1, false, r.car.steer_angle),
        KW_FIELD("speed_kmh", P, 28, 1, false, r.car.speed_kmh),
        KW_FIELD("acc_g", P, 44, 3, false, r.car.acc_g),
        KW_FIELD("wheel_slip", P, 56, 4, false, r.car.wheel_slip),
        KW_FIELD("wheel_load", P, 72, 4, false, r.car.wheel_load),
        KW_FIELD("tyre_pressure_psi", P, 88, 4, false, r.car.tyre_pressure_psi),
        KW_FIELD("tyre_wear", P, 120, 4, false, r.car.tyre_wear),
        KW_FIELD("tyre_core_temp_c", P, 152, 4, false, r.car.tyre_core_temp_c),
        KW_FIELD("camber_rad", P, 168, 4, false, r.car.camber_rad),
        KW_FIELD("suspension_travel", P, 184, 4, false, r.car.suspension_travel),
        KW_FIELD("tc", P, 204, 1, false, r.car.tc),
        KW_FIELD("damage", P, 224, 5, false, r.car.damage),
        KW_FIELD("tyres_off_track", P, 244, 1, true, r.car.tyres_off_track),
        KW_FIELD("abs", P, 252, 1, false, r.car.abs),
        KW_FIELD("ride_height_m", P, 268, 2, false, r.car.ride_height_m),
        KW_FIELD("air_temp_c", P, 288, 1, false, r.car.air_temp_c),
        KW_FIELD("road_temp_c", P, 292, 1, false, r.car.road_temp_c),
        KW_FIELD("force_feedback", P, 308, 1, false, r.car.force_feedback),
        KW_FIELD("brake_temp_c", P, 348, 4, false, r.car.brake_temp_c),
        KW_FIELD("clutch", P, 364, 1, false, r.car.clutch),
        KW_FIELD("tyre_temp_inner_c", P, 368, 4, false, r.car.tyre_temp_inner_c),
        KW_FIELD("tyre_temp_middle_c", P, 384, 4, false, r.car.tyre_temp_middle_c),
        KW_FIELD("tyre_temp_outer_c", P, 400, 4, false, r.car.tyre_temp_outer_c),
        KW_FIELD("brake_bias", P, 564, 1, false, r.car.brake_bias),
        KW_FIELD("tc_in_action", P, 672, 1, true, r.car.tc_in_action),
        KW_FIELD("abs_in_action", P, 676, 1, true, r.car.abs_in_action),
        KW_FIELD("brake_pad_mm", P, 740, 4, false, r.car.brake_pad_mm),
        KW_FIELD("brake_disc_mm", P, 756, 4, false, r.car.brake_disc_mm),
        KW_FIELD("completed_laps", G, 132, 1, true, r.session.completed_laps),
        KW_FIELD("position", G, 136, 1, true, r.session.position),
        KW_FIELD("current_lap_ms", G, 140, 1, true, r.session.current_lap_ms),
        KW_FIELD("last_lap_ms", G, 144, 1, true, r.session.last_lap_ms),
        KW_FIELD("best_lap_ms", G, 148, 1, true, r.session.best_lap_ms),
        KW_FIELD("session_time_left_ms", G, 152, 1, false, r.session.session_time_left_ms),
        KW_FIELD("distance_travelled_m", G, 156, 1, false, r.session.distance_travelled_m),
        KW_FIELD("current_sector", G, 164, 1, true, r.session.current_sector),
        KW_FIELD("last_sector_ms", G, 168, 1, true, r.session.last_sector_ms),
        KW_FIELD("total_laps", G, 172, 1, true, r.session.total_laps),
        KW_FIELD("track_position", G, 248, 1, false, r.session.track_position),
        KW_FIELD("surface_grip", G, 1240, 1, false, r.session.surface_grip),
        KW_FIELD("wind_speed_kmh", G, 1248, 1, false, r.session.wind_speed_kmh),
        KW_FIELD("wind_direction_deg", G, 1252, 1, false, r.session.wind_direction_deg),
        KW_FIELD("tc_level", G, 1268, 1, true, r.car.tc_level),
        KW_FIELD("tc_cut", G, 1272, 1, true, r.session.tc_cut),
        KW_FIELD("engine_map", G, 1276, 1, true, r.session.engine_map),
        KW_FIELD("abs_level", G, 1280, 1, true, r.car.abs_level),
        KW_FIELD("fuel_per_lap", G, 1284, 1, false, r.session.fuel_per_lap),
    };
    // Values are tied to each field's index, so an offset that points at another field's bytes
    // makes both fields fail the comparison.
    games::testing::fill_fields(pages, fields);
    auto r = poll_once();
    ASSERT_TRUE(r);
    for (std::size_t k = 0; k < fields.size(); ++k)
        EXPECT_EQ(fields[k].get(*r), games::testing::expected_values(k, fields[k].count))
            << fields[k].name;
}

TEST_F(AccPages, converted_values_follow_their_rules) {
    // Each write checks one conversion: gear 0 becomes -1, an in-action count of 2 stays 2.0, a
    // delta of -1250 becomes -1.25 seconds, the non-zero flags become true, and status 2 is Live.
    pages.physics.put_i32(16, 0);
    pages.physics.put_i32(672, 2);
    pages.graphics.put_i32(1360, -1250);
    pages.physics.put_i32(248, 255);
    pages.graphics.put_i32(1236, 1);
    pages.graphics.put_i32(1408, 1);
    pages.graphics.put_i32(4, 2);
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->car.gear, -1);
    EXPECT_EQ(r->car.tc_in_action, 2.0f);
    EXPECT_EQ(r->car.reference_delta_s, -1.25f);
    EXPECT_TRUE(r->car.pit_limiter);
    EXPECT_TRUE(r->session.in_pit_lane);
    EXPECT_TRUE(r->session.lap_is_valid);
    EXPECT_EQ(r->session.status, reading::Status::Live);
}

TEST_F(AccPages, session_numbers_start_at_practice) {
    struct Case {
        std::int32_t v;
        SessionKind kind;
    };
    // Values 0 to 6 follow the first game's order, 7 and 8 add two more kinds, and 9 or any
    // negative value is Unknown.
    const Case cases[] = {{0, SessionKind::Practice}, {1, SessionKind::Qualifying},
                          {2, SessionKind::Race},     {6, SessionKind::Drag},
                          {7, SessionKind::HotStint}, {8, SessionKind::Superpole},
                          {9, SessionKind::Unknown},  {-1, SessionKind::Unknown}};
    for (const auto& c : cases) {
        pages.graphics.put_i32(8, c.v);
        auto r = poll_once();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->session.kind, c.kind) << c.v;
    }
}

TEST_F(AccPages, driver_name_joins_trimmed_first_name_and_surname) {
    struct Case {
        const char* first;
        const char* last;
        const char* joined;
    };
    // Each part is trimmed, inner spaces are kept, and an empty part adds no separator, so "  Max
    // " and "Power" join as "Max Power".
    const Case cases[] = {{"  Max  ", "Power", "Max Power"},
                          {"", "Power", "Power"},
                          {"Max", " ", "Max"},
                          {"", "", ""},
                          {" Jean Luc ", " Picard ", "Jean Luc Picard"}};
    for (const auto& c : cases) {
        pages.static_page.put_text(200, c.first);
        pages.static_page.put_text(266, c.last);
        auto r = poll_once();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->fixed.driver_name, c.joined);
    }
}

TEST_F(AccPages, texts_come_from_their_fields_and_track_config_stays_empty) {
    pages.static_page.put_text(68, "porsche_991ii_gt3_r");
    pages.static_page.put_text(134, "monza");
    // The layout text is written but never read, so track_config stays empty.
    pages.static_page.put_text(524, "layout_that_is_never_read");
    pages.graphics.put_text(176, "dry_compound");
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fixed.car_model, "porsche_991ii_gt3_r");
    EXPECT_EQ(r->fixed.track, "monza");
    EXPECT_EQ(r->fixed.track_config, "");
    EXPECT_EQ(r->session.compound.view(), "dry_compound");
}

TEST_F(AccPages, car_position_is_picked_by_slot) {
    // Slot s holds the floats s*10, s*10+1 and s*10+2 at offset 256 + 12*s, so slot 3 reads 30, 31
    // and 32 from offset 292.
    for (int slot = 0; slot < 60; ++slot)
        for (int a = 0; a < 3; ++a)
            pages.graphics.put_f32(256 + 12 * slot + 4 * a, float(slot * 10 + a));
    struct Case {
        std::int32_t slot;
        std::array<float, 3> pos;
    };
    // Slots 60 and -1 lie outside the 60 written entries and give zeros.
    const Case cases[] = {{0, {0, 1, 2}}, {3, {30, 31, 32}}, {59, {590, 591, 592}},
                          {60, {0, 0, 0}}, {-1, {0, 0, 0}}};
    for (const auto& c : cases) {
        // The slot index is read from offset 1216 of the graphics page.
        pages.graphics.put_i32(1216, c.slot);
        auto r = poll_once();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->session.car_position_m, c.pos) << c.slot;
    }
}

TEST_F(AccPages, all_zero_pages_give_an_empty_session_and_an_invalid_lap) {
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is_empty_session());
    // Here a zero validity flag means an invalid lap, whereas the first game still reads all-zero
    // pages as a valid lap.
    EXPECT_FALSE(r->session.lap_is_valid);
    EXPECT_EQ(r->capabilities, CAPABILITIES);
    EXPECT_TRUE(r->capabilities.brake_wear);
    EXPECT_FALSE(r->capabilities.tyre_edge_temps);
}

TEST_F(AccPages, an_assetto_corsa_static_page_is_refused) {
    // The first game's declared version is refused with this message, while 1.9 is accepted.
    pages.static_page.put_text(0, "1.7", 15);
    pages.write(dir);
    auto src = make_source(dir.dir());
    ASSERT_FALSE(src);
    EXPECT_EQ(src.message(),
              "these pages declare shared-memory version 1.7, and Assetto Corsa Competizione "
              "publishes 1.9 — this is another game's mapping under the same name, and reading "
              "it with this parser would produce numbers rather than an error");
    pages.static_page.put_text(0, "1.9", 15);
    pages.write(dir);
    EXPECT_TRUE(make_source(dir.dir()));
}

TEST(AccSource, names_its_game) {
    TempDir dir;
    Pages pages{shm::LAYOUT};
    pages.write(dir);
    auto src = make_source(dir.dir());
    ASSERT_TRUE(src);
    EXPECT_EQ(src->id(), "assetto_corsa_competizione");
    EXPECT_EQ(src->capabilities(), CAPABILITIES);
}

}  // namespace
}  // namespace ac_core::games::assetto_corsa_competizione
