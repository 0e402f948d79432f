#pragma once
// The per-class figures the program falls back on when the driver left a setting at its
// default: the hot pressure aimed at, the tread window and the brake ceilings.
#include <array>

#include "core/games/car_class.hpp"

namespace ac_core::games {

struct ClassFigures {
    CarClass car_class;
    float hot_pressure;             // psi
    float tyre_low, tyre_high;      // tread window, °C
    float brake_front, brake_rear;  // brake ceilings, °C
};

inline constexpr std::array<ClassFigures, 8> CLASS_FIGURES{{
    {CarClass::Formula, 21.0f, 85, 110, 900, 800},
    {CarClass::Prototype, 24.0f, 80, 105, 750, 600},
    {CarClass::GrandTouringPro, 27.0f, 80, 100, 700, 500},
    {CarClass::Gt3, 27.5f, 75, 100, 650, 500},
    {CarClass::Gt4, 27.0f, 75, 95, 600, 450},
    {CarClass::TouringCar, 28.0f, 70, 95, 550, 450},
    {CarClass::Road, 27.5f, 70, 105, 500, 400},
    {CarClass::Vintage, 26.0f, 60, 90, 400, 350},
}};

// Nothing for `Unknown`, which always uses the settings.
inline const ClassFigures* class_figures(CarClass c) {
    for (const ClassFigures& f : CLASS_FIGURES)
        if (f.car_class == c) return &f;
    return nullptr;
}

}  // namespace ac_core::games
