/*
 * Checks one game's shared-memory source against synthetic static, physics and graphics pages
 * written to a temporary folder. Each test edits the Pages buffers, writes them, builds a source
 * with make_source and polls once, then compares the resulting Reading. The tests cover the byte
 * offset of every plain field, text decoding, the value mappings for gear, status and session
 * kind, the tyre edge-band swap, flag and non-finite handling, the version check and the declared
 * capabilities.
 */
#include "core/games/assetto_corsa/source.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/core/games/page_fixture.hpp"

namespace ac_core::games::assetto_corsa {
namespace {

using games::testing::Field;
using games::testing::Pages;
using games::testing::TempDir;
using reading::SessionKind;
using reading::Status;

// Both helpers write the current pages and build a new source, so every edit made before a call is
// seen.
class AcPages : public ::testing::Test {
protected:
    Pages pages{shm::LAYOUT};
    TempDir dir;

    // Records a failure and returns nothing when the source cannot be built, so callers can stop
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
    // Returns a fixed marker on success, so a test can check success and failure with the same
    // EXPECT_EQ.
    std::string make_error() {
        pages.write(dir);
        auto src = make_source(dir.dir());
        return src ? std::string("made a source") : src.message();
    }
};

TEST_F(AcPages, every_plain_field_lands_in_its_member) {
    constexpr auto S = Page::Static;
    constexpr auto P = Page::Physics;
    constexpr auto G = Page::Graphics;
    // Each entry gives a page, byte offset, value count, a flag passed to the fixture and the
    // Reading member the value should land in; the tyre edge bands are left out because they are
    // swapped by side.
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
        KW_FIELD("reference_delta_s", P, 312, 1, false, r.car.reference_delta_s),
        KW_FIELD("brake_temp_c", P, 348, 4, false, r.car.brake_temp_c),
        KW_FIELD("clutch", P, 364, 1, false, r.car.clutch),
        KW_FIELD("tyre_temp_middle_c", P, 384, 4, false, r.car.tyre_temp_middle_c),
        KW_FIELD("brake_bias", P, 564, 1, false, r.car.brake_bias),
        KW_FIELD("abs_level", P, 580, 1, true, r.car.abs_level),
        KW_FIELD("tc_level", P, 584, 1, true, r.car.tc_level),
        KW_FIELD("tc_in_action", P, 588, 1, false, r.car.tc_in_action),
        KW_FIELD("abs_in_action", P, 592, 1, false, r.car.abs_in_action),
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
        KW_FIELD("car_position_m", G, 252, 3, false, r.session.car_position_m),
        KW_FIELD("surface_grip", G, 280, 1, false, r.session.surface_grip),
        KW_FIELD("wind_speed_kmh", G, 288, 1, false, r.session.wind_speed_kmh),
        KW_FIELD("wind_direction_deg", G, 292, 1, false, r.session.wind_direction_deg),
        KW_FIELD("tc_cut", G, 312, 1, true, r.session.tc_cut),
        KW_FIELD("engine_map", G, 316, 1, true, r.session.engine_map),
        KW_FIELD("fuel_per_lap", G, 324, 1, false, r.session.fuel_per_lap),
    };
    // fill_fields writes values tied to each field's index and expected_values recomputes them, so
    // a shifted or swapped offset shows up as a mismatch.
    games::testing::fill_fields(pages, fields);
    auto r = poll_once();
    ASSERT_TRUE(r);
    for (std::size_t k = 0; k < fields.size(); ++k)
        EXPECT_EQ(fields[k].get(*r), games::testing::expected_values(k, fields[k].count))
            << fields[k].name;
}

TEST_F(AcPages, texts_come_from_their_fields) {
    pages.static_page.put_text(68, "ks_bmw_m3_e30");
    pages.static_page.put_text(134, "magione");
    // These two fields are filled but must not reach the driver name, which comes from the field
    // at 332 alone.
    pages.static_page.put_text(200, "Wrong");
    pages.static_page.put_text(266, "Fields");
    pages.static_page.put_text(332, "Jo Racer");
    pages.static_page.put_text(524, "gp");
    pages.graphics.put_text(176, "Semislicks (SM)");
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->fixed.car_model, "ks_bmw_m3_e30");
    EXPECT_EQ(r->fixed.track, "magione");
    EXPECT_EQ(r->fixed.driver_name, "Jo Racer");
    EXPECT_EQ(r->fixed.track_config, "gp");
    EXPECT_EQ(r->session.compound.view(), "Semislicks (SM)");
}

TEST_F(AcPages, text_fields_decode_every_unit_pattern) {
    struct Case {
        std::u16string units;
        std::string text;
    };
    // A full 33-unit field decodes completely, each unpaired surrogate becomes one replacement
    // sequence, a valid pair becomes one four-byte sequence, and a NUL unit ends the text.
    const Case cases[] = {
        {std::u16string(33, u'x'), std::string(33, 'x')},
        {u"a\xD800" u"b", "a\xEF\xBF\xBD" "b"},
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\x00E9t\x00E9", "\xC3\xA9t\xC3\xA9"},
        {std::u16string(u"ab\0cd", 5), "ab"},
    };
    for (const auto& c : cases) {
        // Clearing all 33 units first keeps a longer earlier case from leaking into a shorter one.
        pages.static_page.put_units(68, std::u16string(33, u'\0'));
        pages.static_page.put_units(68, c.units);
        auto r = poll_once();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->fixed.car_model, c.text);
    }
}

TEST_F(AcPages, compound_is_cut_to_a_name) {
    // A 33-character compound comes back as its first 32 characters.
    pages.graphics.put_text(176, std::string(33, 'c'));
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->session.compound.view(), std::string(32, 'c'));
}

TEST_F(AcPages, gear_status_and_session_follow_their_value_rules) {
    struct Case {
        std::size_t off;
        std::int32_t page_value;
        std::function<int(const reading::Reading&)> get;
        int expected;
    };
    auto gear = [](const reading::Reading& r) { return r.car.gear; };
    auto status = [](const reading::Reading& r) { return int(r.session.status); };
    auto kind = [](const reading::Reading& r) { return int(r.session.kind); };
    // Gear is the page value minus one, so 0 gives -1 and 2 gives 1; status and kind map their
    // known values and send anything else, negatives included, to Off or Unknown.
    const Case cases[] = {
        {16, 0, gear, -1},
        {16, 1, gear, 0},
        {16, 2, gear, 1},
        {4, 0, status, int(Status::Off)},
        {4, 1, status, int(Status::Replay)},
        {4, 2, status, int(Status::Live)},
        {4, 3, status, int(Status::Paused)},
        {4, 4, status, int(Status::Off)},
        {4, -1, status, int(Status::Off)},
        {8, -1, kind, int(SessionKind::Unknown)},
        {8, 0, kind, int(SessionKind::Practice)},
        {8, 1, kind, int(SessionKind::Qualifying)},
        {8, 2, kind, int(SessionKind::Race)},
        {8, 3, kind, int(SessionKind::Hotlap)},
        {8, 4, kind, int(SessionKind::TimeAttack)},
        {8, 5, kind, int(SessionKind::Drift)},
        {8, 6, kind, int(SessionKind::Drag)},
        {8, 7, kind, int(SessionKind::Unknown)},
        {8, 8, kind, int(SessionKind::Unknown)},
    };
    for (const auto& c : cases) {
        // Fresh pages for each case keep an earlier case's value out of the next poll.
        Pages fresh{shm::LAYOUT};
        (c.off == 16 ? fresh.physics : fresh.graphics).put_i32(c.off, c.page_value);
        pages = fresh;
        auto r = poll_once();
        ASSERT_TRUE(r);
        EXPECT_EQ(c.get(*r), c.expected) << "offset " << c.off << " value " << c.page_value;
    }
}

TEST_F(AcPages, edge_bands_swap_by_side_of_the_car) {
    for (int w = 0; w < 4; ++w) {
        // The bands at 368 and 400 carry a distinct value for each wheel, so the swap can be
        // traced.
        pages.physics.put_f32(368 + 4 * w, 60.0f + w);
        pages.physics.put_f32(400 + 4 * w, 70.0f + w);
    }
    auto r = poll_once();
    ASSERT_TRUE(r);
    // Wheels 0 and 2 take their inner temperature from the 400 band and wheels 1 and 3 from the
    // 368 band: wheel 0 reads 70 inner and 60 outer, wheel 1 reads 61 inner and 71 outer.
    EXPECT_EQ(r->car.tyre_temp_inner_c, (reading::Wheels{70, 61, 72, 63}));
    EXPECT_EQ(r->car.tyre_temp_outer_c, (reading::Wheels{60, 71, 62, 73}));
}

TEST_F(AcPages, flags_are_true_for_any_non_zero_value) {
    // The values 255 and -1 check that any non-zero value counts, not only 1.
    for (std::int32_t v : {0, 1, 255, -1}) {
        pages.physics.put_i32(248, v);
        pages.graphics.put_i32(276, v);
        auto r = poll_once();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->car.pit_limiter, v != 0) << v;
        EXPECT_EQ(r->session.in_pit_lane, v != 0) << v;
    }
}

TEST_F(AcPages, all_zero_pages_give_an_empty_session_with_the_constants) {
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->is_empty_session());
    EXPECT_EQ(r->session.status, Status::Off);
    // With all-zero pages the lap still reads as valid, pad and disc thickness stay zero, and the
    // capabilities report neither brake wear nor lap validity.
    EXPECT_TRUE(r->session.lap_is_valid);
    EXPECT_EQ(r->car.brake_pad_mm, reading::Wheels{});
    EXPECT_EQ(r->car.brake_disc_mm, reading::Wheels{});
    EXPECT_EQ(r->capabilities, CAPABILITIES);
    EXPECT_FALSE(r->capabilities.brake_wear);
    EXPECT_FALSE(r->capabilities.lap_validity);
    EXPECT_TRUE(r->capabilities.in_game_panel);
}

TEST_F(AcPages, non_finite_numbers_pass_through) {
    // A NaN speed and an infinite throttle must reach the reading unchanged, not clamped or
    // zeroed.
    pages.physics.put_f32(28, std::numeric_limits<float>::quiet_NaN());
    pages.physics.put_f32(4, std::numeric_limits<float>::infinity());
    auto r = poll_once();
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::isnan(r->car.speed_kmh));
    EXPECT_TRUE(std::isinf(r->car.throttle));
}

TEST_F(AcPages, version_text_must_be_empty_or_its_own) {
    // Declaring 1.7 is accepted; 1.9 is the other game's layout, and building the source must fail
    // with exactly this message.
    pages.static_page.put_text(0, "1.7", 15);
    EXPECT_EQ(make_error(), "made a source");
    pages.static_page.put_text(0, "1.9", 15);
    EXPECT_EQ(make_error(),
              "these pages declare shared-memory version 1.9, and Assetto Corsa publishes 1.7 — "
              "this is another game's mapping under the same name, and reading it with this "
              "parser would produce numbers rather than an error");
}

TEST_F(AcPages, a_later_foreign_version_makes_polls_give_nothing) {
    pages.write(dir);
    auto src = make_source(dir.dir());
    ASSERT_TRUE(src);
    pages.static_page.put_text(0, "1.9", 15);
    pages.write(dir);  // rewritten in place: the same file, so the mapping sees it
    // The version is also checked on every poll, so a poll returns nothing while 1.9 is present
    // and works again once the text is cleared.
    EXPECT_FALSE(src->poll());
    pages.static_page.put_text(0, "", 15);
    pages.write(dir);
    EXPECT_TRUE(src->poll());
}

TEST(AcTelemetry, reachable_when_the_physics_file_exists) {
    TempDir dir;
    // Only the physics file's existence is checked, and an empty file is enough.
    EXPECT_FALSE(telemetry_is_reachable(dir.dir()));
    Pages::write_file(dir.file("acpmf_physics"), {});
    EXPECT_TRUE(telemetry_is_reachable(dir.dir()));
}

TEST(AcSource, names_its_game) {
    TempDir dir;
    Pages pages{shm::LAYOUT};
    pages.write(dir);
    auto src = make_source(dir.dir());
    ASSERT_TRUE(src);
    // The id and capabilities come from the source itself, not only from each reading.
    EXPECT_EQ(src->id(), "assetto_corsa");
    EXPECT_EQ(src->capabilities(), CAPABILITIES);
}

}  // namespace
}  // namespace ac_core::games::assetto_corsa
