/*
 * Turns one `Reading` into the texts and colours of the NOW view, then lays them out in grids
 * inside framed panels. The row builders read the reading's capabilities, and a value the game
 * does not offer becomes an empty `Maybe`, drawn as an absent cell. `now` draws, top to bottom
 * with 12 px gaps: tyres beside brakes, chassis beside electronics, grip and load beside the lap,
 * then conditions. Every text is rebuilt from the reading on each call, so nothing outlives a
 * frame.
 */
#include "src/screens/telemetry/now.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "src/screens/common/layout.hpp"
#include "src/screens/common/texts.hpp"
#include "src/screens/records/clock.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::screens::telemetry {
namespace {

using widgets::Ui;
// Degrees per radian, used to show camber given in radians.
constexpr float DEGREES = 57.29578f;
const ImVec2 SPACING{16, 6};

// The text is formatted before this is called, even when it is then dropped; with `offered` false
// the cell is drawn as absent.
Maybe when(bool offered, std::string text) { return offered ? Maybe(std::move(text)) : std::nullopt; }

void maybe_cell(Ui& ui, const Maybe& v) {
    if (v)
        grid::value(ui, *v, Palette::text());
    else
        grid::absent(ui);
}

}  // namespace

// Index i matches `WHEELS[i]` (FL, FR, RL, RR). The core colour is the verdict of the core
// temperature against the class tyre window with a margin of 10.
std::array<TyreRow, 4> tyre_rows(const Reading& r, const ClassWindows& w) {
    const auto& c = r.car;
    const auto& cap = r.capabilities;
    std::array<TyreRow, 4> rows;
    for (std::size_t i = 0; i < 4; ++i)
        rows[i] = {fmt::format("{:.0f} °C", c.tyre_core_temp_c[i]), theme::verdict(w.tyre, c.tyre_core_temp_c[i], 10),
                   fmt::format("{:.1f} psi", c.tyre_pressure_psi[i]),
                   when(cap.tyre_edge_temps, fmt::format("{:.0f}/{:.0f}/{:.0f}", c.tyre_temp_inner_c[i],
                                                         c.tyre_temp_middle_c[i], c.tyre_temp_outer_c[i])),
                   when(cap.tyre_wear, fmt::format("{:.0f} %", c.tyre_wear[i]))};
    return rows;
}

// Each wheel has its own brake ceiling from the class windows, giving both the window and the
// margin for that wheel's temperature; pad and disc are both gated by the single `brake_wear`
// capability.
std::array<BrakeRow, 4> brake_rows(const Reading& r, const ClassWindows& w) {
    const auto& c = r.car;
    bool wear = r.capabilities.brake_wear;
    std::array<BrakeRow, 4> rows;
    for (std::size_t i = 0; i < 4; ++i) {
        float ceiling = w.brake_max[i];
        rows[i] = {fmt::format("{:.0f} °C", c.brake_temp_c[i]),
                   theme::verdict(brake_window(ceiling), c.brake_temp_c[i], brake_margin(ceiling)),
                   when(wear, fmt::format("{:.1f} mm", c.brake_pad_mm[i])),
                   when(wear, fmt::format("{:.1f} mm", c.brake_disc_mm[i]))};
    }
    return rows;
}

// Worked: slip 0.2 gives grip 0.8, inside 0.65..1; slip 0.5 gives 0.5, below the window but within
// the 0.25 margin; slip 1.5 is capped to 1, giving 0, the same as not a number.
Colour slip_colour(float slip) {
    float s = std::isnan(slip) ? 1.0f : slip;
    return theme::verdict({0.65f, 1.0f, false}, 1.0f - std::min(s, 1.0f), 0.25f);
}

// Camber 0.0175 rad shows "+1.00°"; travel 0.042 m shows "42 mm". The slip text shows the raw
// value, while its colour replaces not a number with 1.
std::array<GripRow, 4> grip_rows(const Reading& r) {
    const auto& c = r.car;
    std::array<GripRow, 4> rows;
    for (std::size_t i = 0; i < 4; ++i)
        rows[i] = {fmt::format("{:.0f} N", c.wheel_load[i]), fmt::format("{:.2f}", c.wheel_slip[i]),
                   slip_colour(c.wheel_slip[i]), fmt::format("{:+.2f}°", c.camber_rad[i] * DEGREES),
                   fmt::format("{:.0f} mm", c.suspension_travel[i] * 1000.0f)};
    return rows;
}

// Rake is element 1 minus element 0 of the ride height: 0.050 and 0.065 m give "+15 mm". Both ride
// height lines are gated by the one `ride_height` flag, and the g axes are read as 0 lateral, 2
// longitudinal, 1 vertical.
std::array<Line, 8> chassis(const Reading& r) {
    const auto& c = r.car;
    bool rh = r.capabilities.ride_height;
    const auto& t = c.suspension_travel;
    return {{
        {"RIDE HEIGHT", when(rh, fmt::format("{:.0f} / {:.0f} mm", c.ride_height_m[0] * 1000.0f,
                                             c.ride_height_m[1] * 1000.0f))},
        {"SUSPENSION", fmt::format("{:.0f} / {:.0f} / {:.0f} / {:.0f} mm", t[0] * 1000.0f, t[1] * 1000.0f,
                                   t[2] * 1000.0f, t[3] * 1000.0f)},
        {"RAKE", when(rh, fmt::format("{:+.0f} mm", (c.ride_height_m[1] - c.ride_height_m[0]) * 1000.0f))},
        {"LATERAL", fmt::format("{:+.2f} g", c.acc_g[0])},
        {"LONGITUDINAL", fmt::format("{:+.2f} g", c.acc_g[2])},
        {"VERTICAL", fmt::format("{:+.2f} g", c.acc_g[1])},
        {"SPEED", fmt::format("{:.0f} km/h", c.speed_kmh)},
        {"STEERING", fmt::format("{:+.0f} % of lock", c.steer_angle * 100.0f)},
    }};
}

// `tc_in_action` and `abs_in_action` are fractions shown as percentages; 0.3 shows "30 %".
std::array<Line, 8> electronics(const Reading& r) {
    const auto& c = r.car;
    return {{
        {"TC", fmt::format("level {}", c.tc_level)},
        {"ABS", fmt::format("level {}", c.abs_level)},
        {"TC CUTTING", fmt::format("{:.0f} %", c.tc_in_action * 100.0f)},
        {"ABS ACTIVE", fmt::format("{:.0f} %", c.abs_in_action * 100.0f)},
        {"GEAR", fmt::format("{}", c.gear)},
        {"RPM", fmt::format("{}", c.rpm)},
        {"FUEL", fmt::format("{:.1f} L", c.fuel_litres)},
        {"BRAKE BIAS", fmt::format("{:.1f} %", c.brake_bias * 100.0f)},
    }};
}

// The lap and sector counts are zero-based in the session, so three completed laps show "LAP 4"
// and sector 0 shows "1".
std::array<Line, 8> the_lap(const Reading& r) {
    const auto& s = r.session;
    return {{
        {"LAP", fmt::format("{}", s.completed_laps + 1)},
        {"CURRENT", records::clock(s.current_lap_ms)},
        {"LAST", records::clock(s.last_lap_ms)},
        {"BEST", records::clock(s.best_lap_ms)},
        {"SECTOR", fmt::format("{}", s.current_sector + 1)},
        {"LAST SPLIT", records::clock(s.last_sector_ms)},
        {"ROUND THE LAP", fmt::format("{:.0f} %", s.track_position * 100.0f)},
        {"COMPOUND", compound_text(r)},
    }};
}

// Only grip and wind depend on capabilities; the other four lines are always filled.
std::array<Line, 6> conditions(const Reading& r) {
    const auto& c = r.car;
    const auto& s = r.session;
    const auto& cap = r.capabilities;
    return {{
        {"AIR", fmt::format("{:.1f} °C", c.air_temp_c)},
        {"ROAD", fmt::format("{:.1f} °C", c.road_temp_c)},
        {"GRIP", when(cap.track_grip, fmt::format("{:.1f} %", s.surface_grip * 100.0f))},
        {"WIND", when(cap.wind, fmt::format("{:.1f} km/h · {:.0f}°", s.wind_speed_kmh, s.wind_direction_deg))},
        {"TIME LEFT", time_left_text(s.session_time_left_ms)},
        {"POSITION", fmt::format("P{}", s.position)},
    }};
}

// The grid object opens the table; when it reports not open, nothing is drawn. The first header is
// blank because that column holds the wheel name.
void tyres(Ui& ui, const Reading& r, const ClassWindows& w) {
    grid::Grid g("telemetry-tyres-grid", 5, SPACING, true);
    if (!g) return;
    grid::header(ui, {"", "CORE", "PRESSURE", "TREAD I/M/O", "WEAR"});
    auto rows = tyre_rows(r, w);
    for (std::size_t i = 0; i < 4; ++i) {
        grid::wheel(ui, WHEELS[i]);
        grid::value(ui, rows[i].core, rows[i].core_colour);
        grid::value(ui, rows[i].pressure, Palette::text());
        maybe_cell(ui, rows[i].tread);
        maybe_cell(ui, rows[i].wear);
    }
}

void brakes(Ui& ui, const Reading& r, const ClassWindows& w) {
    grid::Grid g("telemetry-brakes-grid", 4, SPACING, true);
    if (!g) return;
    grid::header(ui, {"", "TEMPERATURE", "PAD", "DISC"});
    auto rows = brake_rows(r, w);
    for (std::size_t i = 0; i < 4; ++i) {
        grid::wheel(ui, WHEELS[i]);
        grid::value(ui, rows[i].temperature, rows[i].colour);
        maybe_cell(ui, rows[i].pad);
        maybe_cell(ui, rows[i].disc);
    }
}

void grip_and_load(Ui& ui, const Reading& r) {
    grid::Grid g("telemetry-grip-grid", 5, SPACING, true);
    if (!g) return;
    grid::header(ui, {"", "LOAD", "SLIP", "CAMBER", "TRAVEL"});
    auto rows = grip_rows(r);
    for (std::size_t i = 0; i < 4; ++i) {
        grid::wheel(ui, WHEELS[i]);
        grid::value(ui, rows[i].load, Palette::text());
        grid::value(ui, rows[i].slip, rows[i].slip_colour);
        grid::value(ui, rows[i].camber, Palette::text());
        grid::value(ui, rows[i].travel, Palette::text());
    }
}

// Two columns, name then value, one row per line in the order given.
void lines(Ui& ui, std::string_view id, std::span<const Line> rows) {
    grid::Grid g(id, 2, SPACING);
    if (!g) return;
    for (const Line& l : rows) grid::row(ui, l.name, l.value);
}

// The texts are computed before the panels are drawn, because the lambdas capture them by
// reference and the column callback runs once per column.
void now(Ui& ui, const Reading& r, const ClassWindows& w) {
    namespace panel = widgets::panel;
    panel::pair(ui, "telemetry-tyres", std::pair{"TYRES", [&](Ui& u) { tyres(u, r, w); }},
                std::pair{"BRAKES", [&](Ui& u) { brakes(u, r, w); }});
    widgets::advance(12);
    auto ch = chassis(r);
    auto el = electronics(r);
    columns(2, [&](int i) {
        if (i == 0)
            panel::framed(ui, "CHASSIS", [&](Ui& u) { lines(u, "telemetry-chassis", ch); });
        else
            panel::framed(ui, "ELECTRONICS", [&](Ui& u) { lines(u, "telemetry-electronics", el); });
    });
    widgets::advance(12);
    auto lap = the_lap(r);
    panel::pair(ui, "telemetry-grip", std::pair{"GRIP AND LOAD", [&](Ui& u) { grip_and_load(u, r); }},
                std::pair{"THE LAP", [&](Ui& u) { lines(u, "telemetry-the-lap", lap); }});
    widgets::advance(12);
    auto cond = conditions(r);
    panel::framed(ui, "CONDITIONS", [&](Ui& u) { lines(u, "telemetry-conditions", cond); });
}

}  // namespace kerbwright::screens::telemetry
