#pragma once
// THE CAR: tread and loads on the left, the car seen from above with its wheels coloured by tyre
// heat in the middle, brakes and slip on the right. Geometry and colours are worked out by plain
// functions; the_car only draws them.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/games/reading.hpp"
#include "src/carmodel/shape.hpp"
#include "src/screens/common/gauge.hpp"
#include "src/screens/common/windows.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::screens::dashboard {

using ac_core::games::reading::Reading;
using carmodel::shape::CarShape;

// Grey without a reading, blue ramp below the window, orange to red above it, green inside.
Colour heat_colour(float t, float lo, float hi);

struct CornerState {
    std::string core_text;
    std::string pressure_text;
    std::string wear_text;
    bool edges = false;
    Colour inner, middle, outer;
    Colour core;
};
std::array<CornerState, 4> corner_states(const Reading& r, const ClassWindows& w);

// The body's roll in radians, when the outline's wheel base and the travel sign allow it.
std::optional<float> roll_of(const Reading& r, const CarShape* shape, float travel_sign);

struct WheelBox {
    ImVec2 centre;
    ImVec2 size;
    float angle = 0;
};

// Everything of the drawing that depends on geometry, for an area of the column.
struct Drawing {
    bool from_model = false;  // the outline came from the car's model
    std::vector<ImVec2> outline;
    std::vector<std::vector<ImVec2>> sections;  // the model's, stripped, the skipped ones empty
    std::array<WheelBox, 4> wheels;
    float cx = 0, top = 0;
};
Drawing lay_out(const Reading& r, const CarShape* shape, ImRect area);
// The built-in silhouette: 22 points, nose first.
std::vector<ImVec2> silhouette(float cx, float top);

std::string revs_text(std::int32_t rpm);
Colour revs_colour(std::int32_t rpm, std::int32_t max_rpm);
// "of 8000  ·  map 2", either part alone, or empty.
std::string revs_detail(std::int32_t max_rpm, std::int32_t engine_map);
std::string footer(float steer_angle, const CarShape* shape, bool from_model);

// Tread row of one wheel, or none without edge temperatures.
std::optional<std::string> tread_text(const Reading& r, std::size_t wheel);
std::array<Gauge, 4> load_gauges(const Reading& r);
std::array<Gauge, 4> slip_gauges(const Reading& r);

void tread(widgets::Ui& ui, const Reading& r);
void behind_the_wheels(widgets::Ui& ui, const Reading& r, const std::array<float, 4>& brake_max);
// The panel body. `shape` may be null; the travel sign is 0 until learned.
void the_car(widgets::Ui& ui, const Reading& r, const ClassWindows& w, const CarShape* shape, float travel_sign);

}  // namespace kerbwright::screens::dashboard
