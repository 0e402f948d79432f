#pragma once
// The six small DASHBOARD panels: what each shows, worked out from one sample, and its drawing.
#include <array>
#include <string>
#include <string_view>

#include "core/games/reading.hpp"
#include "src/screens/common/gauge.hpp"
#include "src/screens/common/grid.hpp"

namespace kerbwright::screens::dashboard {

using ac_core::games::reading::Reading;
using grid::Maybe;

struct Line {
    std::string_view name;
    Maybe value;
};

struct Figure {
    std::string_view label;
    std::string value;
    Colour colour;
};

// "R" below 0, "N" at 0, else the number.
std::string gear_text(std::int32_t gear);

std::array<Figure, 3> cockpit_figures(const Reading& r);
std::array<Gauge, 3> cockpit_gauges(const Reading& r);
std::array<Line, 6> session_lines(const Reading& r);
std::array<Line, 6> lap_lines(const Reading& r);
std::array<Line, 4> aids_lines(const Reading& r);
// TC CUTTING, ABS WORKING and FORCE FEEDBACK; the last judged on the output's magnitude.
std::array<Gauge, 3> aids_gauges(const Reading& r);
std::array<Line, 3> conditions_left(const Reading& r);
std::array<Line, 3> conditions_right(const Reading& r);

struct Damage {
    bool reported = false;
    std::array<Gauge, 5> parts;
    std::string wheels_off;
    Colour wheels_off_colour;
};
Damage damage_of(const Reading& r);

void cockpit(widgets::Ui& ui, const Reading& r);
void session(widgets::Ui& ui, const Reading& r);
void lap(widgets::Ui& ui, const Reading& r);
void aids(widgets::Ui& ui, const Reading& r);
void conditions(widgets::Ui& ui, const Reading& r);
void damage(widgets::Ui& ui, const Reading& r);

}  // namespace kerbwright::screens::dashboard
