#pragma once
// A car's plan outline and wheel positions from the vertex positions of its kn5 models, as stored.
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "kn5/model.hpp"

namespace kn5::outline {

struct Plan {
    float x = 0, z = 0;
    bool operator==(const Plan&) const = default;
};

inline constexpr int bins = 64;
using Row = std::array<std::optional<float>, bins>;
using Wheels = std::array<Plan, 4>;  // left front, right front, left rear, right rear

inline constexpr float band_height = 1.6f;
inline constexpr std::uintmax_t large_file = 12u * 1024u * 1024u;
inline constexpr std::array<std::string_view, 4> wheel_nodes{"WHEEL_LF", "WHEEL_RF", "WHEEL_LR",
                                                             "WHEEL_RR"};
inline constexpr std::array<std::string_view, 4> susp_nodes{"SUSP_LF", "SUSP_RF", "SUSP_LR",
                                                            "SUSP_RR"};

struct Outline {
    // The edge of smallest x by ascending z, then the edge of largest x by descending z.
    std::vector<Plan> points;
    float length = 0, width = 0, height = 0;
    std::optional<Wheels> wheels;

    bool plausible() const;
};

// The search over a car folder's models; nothing when no model gives a plausible outline.
std::optional<Outline> of_car(const std::filesystem::path& folder);
// The measurement of one model, possibly implausible.
Outline of_model(const model::Model& model);
// Median of the present values among each bin and its two neighbours on either side.
Row smooth(const Row& row);
// The (x, z) of four named markers, or nothing unless all four exist.
std::optional<Wheels> named(const std::vector<model::Marker>& markers,
                            const std::array<std::string_view, 4>& names);

// Orders floats totally, NaN above every number (and a negative NaN below).
bool total_less(float a, float b);

}  // namespace kn5::outline
