/*
 * Turns one telemetry reading into the text, colours and fills of the six small dashboard panels,
 * and draws them. Pure functions build fixed-size arrays of Line, Figure or Gauge values. The
 * drawing functions only lay these out, in two-column grids or stacked gauges. A value the game
 * may not report is wrapped with `when` and keyed on the reading's capability flags, so the grid
 * receives an empty Maybe instead of a figure.
 */
#include "src/screens/dashboard/panels.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "src/screens/common/layout.hpp"
#include "src/screens/common/texts.hpp"
#include "src/screens/records/clock.hpp"
#include "src/theme.hpp"

namespace kerbwright::screens::dashboard {
namespace {

using widgets::Ui;
const ImVec2 SPACING{14, 8};

// Returns an empty Maybe when the game does not offer the value. The caller formats the text
// either way.
Maybe when(bool offered, std::string text) { return offered ? Maybe(std::move(text)) : std::nullopt; }

template <std::size_t N>
void lines(Ui& ui, std::string_view id, const std::array<Line, N>& rows) {
    // When the grid does not open, no rows are emitted.
    grid::Grid g(id, 2, SPACING);
    if (!g) return;
    for (const Line& l : rows) grid::row(ui, l.name, l.value);
}

// Readings carry fractions, so this scales them for percent text: 0.42 gives 42.
float percent(float v) { return 100.0f * v; }

}  // namespace

std::string gear_text(std::int32_t gear) {
    if (gear < 0) return "R";
    if (gear == 0) return "N";
    return fmt::format("{}", gear);
}

std::array<Figure, 3> cockpit_figures(const Reading& r) {
    // The speed is the page's loudest figure: the strong text colour reads on light looks too.
    return {{{"KM/H", fmt::format("{:.0f}", r.car.speed_kmh), theme::strong()},
             {"GEAR", gear_text(r.car.gear), Palette::accent()},
             {"RPM", fmt::format("{}", r.car.rpm), Palette::highlight()}}};
}

// Steering is formatted with a sign so that left and right read apart: -0.25 shows "-25 %".
std::array<Gauge, 3> cockpit_gauges(const Reading& r) {
    const auto& c = r.car;
    return {{{"THROTTLE", fmt::format("{:.0f} %", percent(c.throttle)), Palette::good(), c.throttle},
             {"BRAKE", fmt::format("{:.0f} %", percent(c.brake)), Palette::critical(), c.brake},
             {"STEERING", fmt::format("{:+.0f} %", percent(c.steer_angle)), Palette::highlight(), c.steer_angle,
              true}}};
}

std::array<Line, 6> session_lines(const Reading& r) {
    return {{{"CAR", r.fixed.car_model},
             {"TRACK", r.fixed.track},
             {"LAP", fmt::format("{}", r.session.completed_laps)},
             {"FUEL", fmt::format("{:.1f} L", r.car.fuel_litres)},
             {"AIR", fmt::format("{:.1f} °C", r.car.air_temp_c)},
             {"ROAD", fmt::format("{:.1f} °C", r.car.road_temp_c)}}};
}

std::array<Line, 6> lap_lines(const Reading& r) {
    const auto& s = r.session;
    // The sector is shown one-based, so a current_sector of 0 reads "1".
    return {{{"CURRENT", records::clock(s.current_lap_ms)},
             {"LAST", records::clock(s.last_lap_ms)},
             {"BEST", records::clock(s.best_lap_ms)},
             {"SECTOR", fmt::format("{}", s.current_sector + 1)},
             {"POSITION", fmt::format("P{}", s.position)},
             {"TIME LEFT", time_left_text(s.session_time_left_ms)}}};
}

std::array<Line, 4> aids_lines(const Reading& r) {
    return {{{"TC", fmt::format("level {}", r.car.tc_level)},
             {"ABS", fmt::format("level {}", r.car.abs_level)},
             {"ENGINE MAP", fmt::format("{}", r.session.engine_map)},
             {"BRAKE BIAS", fmt::format("{:.1f} %", percent(r.car.brake_bias))}}};
}

std::array<Gauge, 3> aids_gauges(const Reading& r) {
    const auto& c = r.car;
    // A negative output pinned beyond full scale clips as hard as a positive one.
    float ffb = std::fabs(c.force_feedback);
    // Colour and fill both use the magnitude. An output of -1.3 shows "-130 %" in the critical
    // colour with a full bar, and 0.6 shows "60 %" in highlight at 0.6.
    return {{{"TC CUTTING", fmt::format("{:.0f} %", percent(c.tc_in_action)), Palette::warning(), c.tc_in_action},
             {"ABS WORKING", fmt::format("{:.0f} %", percent(c.abs_in_action)), Palette::warning(), c.abs_in_action},
             {"FORCE FEEDBACK", fmt::format("{:.0f} %", percent(c.force_feedback)),
              ffb > 1.0f ? Palette::critical() : Palette::highlight(), std::min(ffb, 1.0f)}}};
}

std::array<Line, 3> conditions_left(const Reading& r) {
    return {{{"AIR", fmt::format("{:.1f} °C", r.car.air_temp_c)},
             {"ROAD", fmt::format("{:.1f} °C", r.car.road_temp_c)},
             {"GRIP", when(r.capabilities.track_grip, fmt::format("{:.1f} %", percent(r.session.surface_grip)))}}};
}

std::array<Line, 3> conditions_right(const Reading& r) {
    const auto& cap = r.capabilities;
    const auto& s = r.session;
    return {{{"WIND", when(cap.wind, fmt::format("{:.1f} km/h · {:.0f}°", s.wind_speed_kmh, s.wind_direction_deg))},
             {"RIDE HEIGHT", when(cap.ride_height, fmt::format("{:.0f} / {:.0f} mm", 1000.0f * r.car.ride_height_m[0],
                                                               1000.0f * r.car.ride_height_m[1]))},
             {"COMPOUND", compound_text(r)}}};
}

Damage damage_of(const Reading& r) {
    static constexpr std::array<std::string_view, 5> NAMES{"FRONT", "REAR", "LEFT", "RIGHT", "CENTRE"};
    Damage d;
    d.reported = r.capabilities.damage;
    if (!d.reported) return d;
    const auto& v = r.car.damage;
    // The fill scale starts at 30 and grows to the largest positive damage value. For damage {10,
    // 45, 0, 0, 0} the scale is 45, so FRONT fills 0.22 and REAR fills 1.0; the other three fill
    // 0.
    float scale = 30.0f;
    for (float x : v) scale = std::max(scale, std::max(x, 0.0f));
    for (std::size_t i = 0; i < 5; ++i) {
        float x = v[i];
        Gauge& g = d.parts[i];
        g.label = NAMES[i];
        // Zero or negative damage counts as clean, and its fill clamps to 0.
        if (x <= 0.0f) {
            g.text = "clean";
            g.colour = Palette::good();
        } else {
            g.text = fmt::format("{:.1f}", x);
            // Below 15 is a warning; 15 or more is critical.
            g.colour = x < 15.0f ? Palette::warning() : Palette::critical();
        }
        g.fill = std::clamp(x / scale, 0.0f, 1.0f);
    }
    d.wheels_off = fmt::format("{}", r.car.tyres_off_track);
    // Three or more wheels off the track turn the figure to the warning colour.
    d.wheels_off_colour = r.car.tyres_off_track >= 3 ? Palette::warning() : Palette::text();
    return d;
}

void cockpit(Ui& ui, const Reading& r) {
    auto figures = cockpit_figures(r);
    // The group lets the advance below apply once to the whole row of stats, which SameLine keeps
    // 22 units apart.
    ImGui::BeginGroup();
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (i > 0) ImGui::SameLine(0, 22);
        widgets::stat::stat(ui, figures[i].label, figures[i].value, figures[i].colour);
    }
    ImGui::EndGroup();
    widgets::advance(14);
    for (const Gauge& g : cockpit_gauges(r)) gauge(ui, g);
}

void session(Ui& ui, const Reading& r) { lines(ui, "dashboard-session", session_lines(r)); }

void lap(Ui& ui, const Reading& r) { lines(ui, "dashboard-lap", lap_lines(r)); }

void aids(Ui& ui, const Reading& r) {
    // columns calls the callback once per column index: figure lines on the left, gauges on the
    // right.
    columns(2, [&](int i) {
        if (i == 0)
            lines(ui, "dashboard-aids", aids_lines(r));
        else
            for (const Gauge& g : aids_gauges(r)) gauge(ui, g);
    });
}

void conditions(Ui& ui, const Reading& r) {
    columns(2, [&](int i) {
        if (i == 0)
            lines(ui, "dashboard-conditions-left", conditions_left(r));
        else
            lines(ui, "dashboard-conditions-right", conditions_right(r));
    });
}

void damage(Ui& ui, const Reading& r) {
    Damage d = damage_of(r);
    // A game without damage gets an absent marker and a note rather than five gauges reading
    // clean.
    if (!d.reported) {
        widgets::stat::absent(ui);
        widgets::label(ui, "this game does not report damage", 11.0f * Ui::scale(), theme::weak(), Ui::body_face());
        return;
    }
    for (const Gauge& g : d.parts) gauge(ui, g);
    widgets::advance(4);
    widgets::label(ui, "WHEELS OFF", 11.0f * Ui::scale(), theme::weak(), Ui::body_face());
    ImGui::SameLine();
    widgets::label(ui, d.wheels_off, 14.0f * Ui::scale(), d.wheels_off_colour, Ui::body_face());
}

}  // namespace kerbwright::screens::dashboard
