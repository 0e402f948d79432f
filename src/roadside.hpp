#pragma once
// The track's road from the game's AI line: plan points, distances, side widths and directions.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kerbwright::roadside {

struct Vec2 {
    float x = 0, z = 0;
};

struct SideWidths {
    bool present = false;
    float first = 0, second = 0;  // in the order the file stores them
};

using Polyline = std::vector<Vec2>;

struct Road {
    std::vector<Vec2> points;
    std::vector<float> along;
    std::vector<SideWidths> widths;
    std::vector<Vec2> directions;  // unit length, or (0, 0)
    // 0 unsettled; 1 the first width lies on the side of n = (-dz, dx); 2 the second does.
    std::uint8_t side = 0;

    bool empty() const { return points.empty(); }
    // Upper median of first + second over the points with widths.
    std::optional<float> typical_width_m() const;
    // The edge on the side of n, then the other; nothing while unsettled or too thin.
    std::optional<std::pair<Polyline, Polyline>> edges() const;
    // Settles `side` from driven plan positions when the evidence is clear.
    void orient(std::span<const Vec2> lap);
};

struct Line {
    std::vector<Vec2> points;
    std::vector<float> along;
};

// layout/ai/name under the track folder, else ai/name; regular files only.
std::optional<std::filesystem::path> ai_file(const std::filesystem::path& folder,
                                             std::string_view layout, std::string_view name);
// Header check and the point block.
std::optional<Line> line_of(std::span<const std::uint8_t> bytes);
// The whole road; an empty road when the file does not qualify.
Road read(std::span<const std::uint8_t> bytes);

}  // namespace kerbwright::roadside
