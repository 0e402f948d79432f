#pragma once
// A guess at the kind of car from its folder name and, when known, its catalogue class text.
// The pages never say what is driven, so every per-class window and target hangs on this.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ac_core::games {

class CarClass {
public:
    enum Value : std::uint8_t {
        Formula,
        Prototype,
        GrandTouringPro,
        Gt3,
        Gt4,
        TouringCar,
        Road,
        Vintage,
        Unknown,
    };
    static constexpr std::array<Value, 9> ALL{Formula,    Prototype, GrandTouringPro,
                                              Gt3,        Gt4,       TouringCar,
                                              Road,       Vintage,   Unknown};

    constexpr CarClass(Value v = Unknown) : value_(v) {}
    constexpr operator Value() const { return value_; }

    // From the identifier alone; `Unknown` when no fragment matches.
    static CarClass from_id(std::string_view id);
    // A one-make cup series car.
    static bool is_one_make(std::string_view id);
    // From the class texts first, falling back to the identifier.
    static CarClass from_tags(std::string_view id, const std::vector<std::string>& tags);

    // "Formula", "Prototype", "GrandTouringPro", "Gt3", "Gt4", "TouringCar", "Road", "Vintage",
    // "Unknown".
    std::string_view name() const;

private:
    Value value_;
};

}  // namespace ac_core::games
