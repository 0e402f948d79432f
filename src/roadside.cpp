/*
 * Reads a track's AI line file into a Road of plan points, distances along, per-point side widths
 * and plan directions. `read` takes the point block through `line_of`, then a second block of
 * per-point records, and accepts the file only when both blocks fit and at least 90% of points
 * carry plausible widths. Which side each stored width lies on is left unsettled until `orient`
 * compares driven positions against both possibilities; `edges` gives nothing before then.
 */
#include "src/roadside.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "core/games/assetto_corsa/content.hpp"
#include "kn5/outline.hpp"
#include "kn5/reader.hpp"

namespace kerbwright::roadside {
namespace {

// A 16-byte header (a fixed 7, then the point count), 20 bytes per point, and 72 bytes per record
// in the second block.
constexpr std::uint64_t header_size = 16;
constexpr std::uint64_t point_size = 20;
constexpr std::uint64_t extra_size = 72;

// Little-endian, assembled byte by byte, so neither alignment nor host byte order matters.
std::int32_t i32_at(const std::uint8_t* p) {
    std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    return static_cast<std::int32_t>(u);
}

float f32_at(const std::uint8_t* p) { return kn5::reader::f32_at(p); }

bool unit_at(const std::uint8_t* p) {
    float x = f32_at(p), y = f32_at(p + 4), z = f32_at(p + 8);
    // A vector counts as unit length when its length is within 0.001 of 1.
    return std::fabs(std::sqrt(x * x + y * y + z * z) - 1.0f) <= 0.001f;
}

}  // namespace

std::optional<std::filesystem::path> ai_file(const std::filesystem::path& folder,
                                             std::string_view layout, std::string_view name) {
    namespace fs = std::filesystem;
    namespace content = ac_core::games::assetto_corsa::content;
    // Only plain names are joined into the path.
    if (!content::plain_component(name)) return std::nullopt;
    // An empty layout is allowed and means only the folder's own ai directory is tried.
    if (!layout.empty() && !content::plain_component(layout)) return std::nullopt;
    std::vector<fs::path> candidates;
    if (!layout.empty()) candidates.push_back(folder / layout / "ai" / name);
    candidates.push_back(folder / "ai" / name);
    for (const auto& c : candidates) {
        std::error_code ec;
        // The error code makes a missing or unreadable path count as not found.
        if (fs::is_regular_file(c, ec)) return c;
    }
    return std::nullopt;
}

std::optional<Line> line_of(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < header_size) return std::nullopt;
    if (i32_at(bytes.data()) != 7) return std::nullopt;
    std::int32_t n = i32_at(bytes.data() + 4);
    // The size check is done in 64 bits so a huge count cannot overflow it; e.g. 100 points need
    // 16 + 2000 = 2016 bytes.
    if (n <= 0 || bytes.size() < header_size + point_size * std::uint64_t(n)) return std::nullopt;
    Line line;
    line.points.reserve(std::size_t(n));
    line.along.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const auto* p = bytes.data() + header_size + point_size * std::uint64_t(i);
        // Each point gives x at offset 0 and z at 8, skipping the float at 4, and its distance
        // along at 12.
        line.points.push_back({f32_at(p), f32_at(p + 8)});
        line.along.push_back(f32_at(p + 12));
    }
    return line;
}

Road read(std::span<const std::uint8_t> bytes) {
    auto line = line_of(bytes);
    if (!line) return {};
    const std::uint64_t n = line->points.size();
    // The second block starts right after the points, with its own count that must equal n.
    const std::uint64_t second = header_size + point_size * n;
    if (bytes.size() < second + 4 || i32_at(bytes.data() + second) != std::int32_t(n) ||
        bytes.size() < second + 4 + extra_size * n)
        return {};
    Road road;
    road.widths.reserve(n);
    road.directions.reserve(n);
    std::uint64_t present = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const auto* r = bytes.data() + second + 4 + extra_size * i;
        float a = f32_at(r + 20), b = f32_at(r + 24);
        float sum = a + b;
        // Widths are present only when the vectors at 36 and 52 are unit length and the two widths
        // are non-negative with a sum from 1 to 50.
        SideWidths w{unit_at(r + 36) && unit_at(r + 52) && a >= 0 && b >= 0 && sum >= 1.0f &&
                         sum <= 50.0f,
                     a, b};
        present += w.present;
        road.widths.push_back(w);
        float dx = f32_at(r + 52), dz = f32_at(r + 60);
        float len = std::sqrt(dx * dx + dz * dz);
        // The direction is the plan part of the vector at 52, renormalised; a near-zero one
        // becomes (0, 0).
        road.directions.push_back(len > 1e-6f ? Vec2{dx / len, dz / len} : Vec2{});
    }
    // Rejects the whole file unless 90% have widths, e.g. 1000 points need 900.
    if (present * 100 < n * 90) return {};
    road.points = std::move(line->points);
    road.along = std::move(line->along);
    return road;
}

std::optional<float> Road::typical_width_m() const {
    std::vector<float> sums;
    for (const auto& w : widths)
        if (w.present) sums.push_back(w.first + w.second);
    if (sums.empty()) return std::nullopt;
    std::sort(sums.begin(), sums.end(), kn5::outline::total_less);
    // Index size/2 of the sorted sums is the upper median, e.g. the third of four.
    return sums[sums.size() / 2];
}

std::optional<std::pair<Polyline, Polyline>> Road::edges() const {
    if (side == 0) return std::nullopt;
    Polyline plus, minus;
    for (std::size_t i = 0; i < points.size() && i < widths.size() && i < directions.size(); ++i) {
        const auto& w = widths[i];
        if (!w.present) continue;
        const Vec2 p = points[i], d = directions[i];
        float wp = side == 1 ? w.first : w.second;
        float wm = side == 1 ? w.second : w.first;
        // n = (-dz, dx), so the plus edge lies width wp along n and the minus edge wm the other
        // way; points without widths are skipped.
        plus.push_back({p.x - d.z * wp, p.z + d.x * wp});
        minus.push_back({p.x + d.z * wm, p.z - d.x * wm});
    }
    // More than 8 edge points are needed.
    if (plus.size() <= 8) return std::nullopt;
    return std::pair{std::move(plus), std::move(minus)};
}

void Road::orient(std::span<const Vec2> lap) {
    if (lap.size() < 64 || side != 0 || points.size() < 8) return;
    const std::size_t n = std::min({points.size(), widths.size(), directions.size()});
    double e1 = 0, e2 = 0;
    std::size_t counted = 0;
    for (const Vec2 q : lap) {
        std::size_t best = n;
        float best_d = 0;
        for (std::size_t i = 0; i < n; ++i) {
            float dx = q.x - points[i].x, dz = q.z - points[i].z;
            float d = dx * dx + dz * dz;
            if (std::isnan(d)) continue;
            if (best == n || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        // Lap positions more than 30 m from every road point (900 squared) are ignored; the
        // negated test also drops a NaN distance.
        if (best == n || !(best_d < 900.0f)) continue;
        const auto& w = widths[best];
        if (!w.present) continue;
        const Vec2 p = points[best], d = directions[best];
        // s is the lap position's signed offset along n; positions outside the whole road width
        // are left out.
        float s = (q.z - p.z) * d.x - (q.x - p.x) * d.z;
        if (!(std::fabs(s) <= w.first + w.second)) continue;
        ++counted;
        // e1 sums how far positions fall outside the road if the first width lies on the n side,
        // e2 the same for the second; e.g. e1 = 2, e2 = 10 settles side 1.
        e1 += std::max(double(s) - w.first, 0.0) + std::max(-double(s) - w.second, 0.0);
        e2 += std::max(double(s) - w.second, 0.0) + std::max(-double(s) - w.first, 0.0);
    }
    double hi = std::max(e1, e2), lo = std::min(e1, e2);
    // Needs 64 counted positions, at least 1 m of total error on the worse side, and that side at
    // least four times the better.
    if (counted < 64 || hi < 1.0 || hi < 4.0 * lo) return;
    side = e2 > e1 ? 1 : 2;
}

}  // namespace kerbwright::roadside
