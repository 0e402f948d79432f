#pragma once
// What the program knows of the current track layout and of a car, read from the game's content.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kn5/outline.hpp"

namespace ac_core::track {

struct Section {
    std::string name;
    float start = 0, end = 0;  // lap fractions; end below start runs across the line
};

struct DrsZone {
    float detection = 0, start = 0, end = 0;
};

struct LinePoint {
    float x = 0, y = 0, z = 0, distance = 0;
};

struct MapParams {
    float width = 0, height = 0, margin = 0, scale_factor = 1, x_offset = 0, z_offset = 0;
};

struct TrackData {
    std::string folder;  // empty when the track folder was not found
    std::vector<Section> sections;
    std::vector<DrsZone> drs_zones;
    std::vector<LinePoint> line;
    std::optional<std::filesystem::path> map_image;
    std::optional<MapParams> map;

    // The first section that holds the lap position; allocates nothing.
    std::optional<std::string_view> name_at(float position) const;
};

using Plan = kn5::outline::Plan;

struct Footprint {
    // Right side (greatest x) by ascending z, then the left side back.
    std::vector<Plan> outline;
    std::optional<std::array<Plan, 4>> wheels;  // LF, RF, LR, RR
    float length_m = 0, width_m = 0, height_m = 0;
};

struct CarData {
    std::string name;
    std::string brand;
    std::string class_;  // "class" of ui_car.json
    std::vector<std::string> tags;
    std::vector<std::pair<std::string, std::string>> specs;
    std::vector<std::pair<float, float>> torque_curve;
    std::vector<std::pair<float, float>> power_curve;
    std::optional<std::filesystem::path> badge;
    std::optional<Footprint> footprint;
};

}  // namespace ac_core::track
