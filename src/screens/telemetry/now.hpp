#pragma once
// The NOW view of TELEMETRY: every reading of the current sample, in seven panels. The texts and
// colours are worked out by plain functions; the draw functions only lay them out.
#include <array>
#include <string>
#include <string_view>

#include "core/games/reading.hpp"
#include "src/screens/common/grid.hpp"
#include "src/screens/common/windows.hpp"

namespace kerbwright::screens::telemetry {

using ac_core::games::reading::Reading;
using grid::Maybe;

inline constexpr std::array<std::string_view, 4> WHEELS{"FL", "FR", "RL", "RR"};

struct TyreRow {
    std::string core;
    Colour core_colour;
    std::string pressure;
    Maybe tread;
    Maybe wear;
};

struct BrakeRow {
    std::string temperature;
    Colour colour;
    Maybe pad;
    Maybe disc;
};

struct GripRow {
    std::string load;
    std::string slip;
    Colour slip_colour;
    std::string camber;
    std::string travel;
};

struct Line {
    std::string_view name;
    Maybe value;
};

std::array<TyreRow, 4> tyre_rows(const Reading& r, const ClassWindows& w);
std::array<BrakeRow, 4> brake_rows(const Reading& r, const ClassWindows& w);
std::array<GripRow, 4> grip_rows(const Reading& r);
// The verdict of a slip: grip 1 − min(slip, 1) against 0.65..1, margin 0.25; not a number is 1.
Colour slip_colour(float slip);

std::array<Line, 8> chassis(const Reading& r);
std::array<Line, 8> electronics(const Reading& r);
std::array<Line, 8> the_lap(const Reading& r);
std::array<Line, 6> conditions(const Reading& r);

void tyres(widgets::Ui& ui, const Reading& r, const ClassWindows& w);
void brakes(widgets::Ui& ui, const Reading& r, const ClassWindows& w);
void grip_and_load(widgets::Ui& ui, const Reading& r);
void lines(widgets::Ui& ui, std::string_view id, std::span<const Line> rows);
// The whole NOW layout.
void now(widgets::Ui& ui, const Reading& r, const ClassWindows& w);

}  // namespace kerbwright::screens::telemetry
