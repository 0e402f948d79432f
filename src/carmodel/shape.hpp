#pragma once
// A car's outline seen from above, its sizes, horizontal sections and wheels, from one model.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kn5/outline.hpp"
#include "src/carmodel/model.hpp"

namespace kerbwright::carmodel::shape {

using Plan = kn5::outline::Plan;
using Ring = std::vector<Plan>;

struct Wheel {
    Plan at;
    std::optional<float> radius_m;
    std::optional<float> width_m;

    bool operator==(const Wheel&) const = default;
};

struct CarShape {
    Ring outline;  // (w, z) by ascending z, then (-w, z) back
    std::vector<Ring> sections;
    float length_m = 0, width_m = 0, height_m = 0;
    std::optional<std::array<Wheel, 4>> wheels;  // LF, RF, LR, RR
    std::string source;                          // the model file's name

    bool plausible() const;
};

inline constexpr int bins = 128;
inline constexpr float band_height = 1.6f;
inline constexpr std::array<float, 3> section_heights{0.15f, 0.45f, 0.78f};
inline constexpr std::array<std::string_view, 8> excluded_words{
    "WHEEL_", "SUSP_", "TYRE", "TIRE", "RIM", "BRAKE", "DISC", "MIRROR"};
inline constexpr std::array<std::string_view, 4> wheel_nodes{"WHEEL_LF", "WHEEL_RF", "WHEEL_LR",
                                                             "WHEEL_RR"};
inline constexpr std::array<std::string_view, 4> susp_nodes{"SUSP_LF", "SUSP_RF", "SUSP_LR",
                                                            "SUSP_RR"};

struct Profile {
    std::array<std::optional<float>, bins> bin{};
    float start = 0;  // z of bin 0
    float span = 0;   // z distance from bin 0 to bin 127

    // The bin keeps the largest value it is given.
    void keep(int i, float value);
    // Median of seven, then mean of five, then the mirrored ring.
    Ring ring() const;
};

// The geometry of one model, possibly empty.
CarShape shape(const model::Model& model, std::string_view file_name);
// The meshes whose name path holds a name equal to `node_name` (upper case).
std::vector<const model::Mesh*> tyre(const model::Model& model, std::string_view node_name);

}  // namespace kerbwright::carmodel::shape
