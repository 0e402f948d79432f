/*
 * Measures a car's plan outline and wheel positions from model vertex positions, and chooses which
 * of a car folder's models to measure. of_model keeps points within band_height of the lowest y,
 * bins them by z into rows of smallest and largest x, median-smooths both rows and joins them into
 * one loop; wheels come from named markers. of_car tries files in models_by_size order and prefers
 * the first plausible outline that has wheels.
 */
#include "kn5/outline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "kn5/text.hpp"

namespace kn5::outline {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

struct Extent {
    float lo = inf, hi = -inf;
    void take(float v) {
        if (std::isnan(v)) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    float size() const { return hi - lo; }
};

// Wheelbase is taken from the left front and left rear z, track from the left front and right
// front x; a NaN fails every comparison and so does not fit.
bool wheels_fit(const Wheels& w) {
    float base = std::fabs(w[0].z - w[2].z);
    float track = std::fabs(w[0].x - w[1].x);
    return base >= 1.5f && base < 4.5f && track >= 0.75f && track < 2.5f;
}

// Example: with span 4, a z 2 above z_min gives 2 / 4 * 63 = 31.5, rounded to slot 32.
int slot_of(float z, float z_min, float span) {
    float b = std::round((z - z_min) / span * float(bins - 1));
    if (!(b > 0)) return 0;  // negative or NaN
    return b > float(bins - 1) ? bins - 1 : int(b);
}

}  // namespace

// For a negative float the key flips every bit but the sign, so larger magnitudes give smaller
// keys; positives keep their bits. Thus -1.0 sorts below -0.5, and -0.0 below +0.0.
bool total_less(float a, float b) {
    auto key = [](float f) {
        std::int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i ^ static_cast<std::int32_t>(static_cast<std::uint32_t>(i >> 31) >> 1);
    };
    return key(a) < key(b);
}

bool Outline::plausible() const {
    return points.size() >= 16 && length >= 2.0f && length < 7.0f && width >= 1.2f &&
           width < 2.6f;
}

Row smooth(const Row& row) {
    Row out{};
    for (int i = 0; i < bins; ++i) {
        std::array<float, 5> values{};
        std::size_t n = 0;
        for (int k = std::max(0, i - 2); k <= std::min(bins - 1, i + 2); ++k)
            if (row[k]) values[n++] = *row[k];
        if (n == 0) continue;
        for (std::size_t a = 1; a < n; ++a)  // at most five values
            for (std::size_t b = a; b > 0 && total_less(values[b], values[b - 1]); --b)
                std::swap(values[b], values[b - 1]);
        // For an even count this takes the upper middle value: of four values, the third.
        out[i] = values[n / 2];
    }
    return out;
}

std::optional<Wheels> named(const std::vector<model::Marker>& markers,
                            const std::array<std::string_view, 4>& names) {
    Wheels w{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto it = std::find_if(markers.begin(), markers.end(), [&](const model::Marker& m) {
            return text::equal_ascii_nocase(m.name, names[i]);
        });
        if (it == markers.end()) return std::nullopt;
        w[i] = {it->x, it->z};
    }
    return w;
}

Outline of_model(const model::Model& model) {
    Outline out;
    float ground = inf;
    std::size_t total = 0;
    for (const auto& mesh : model.meshes) {
        total += mesh.points.size();
        for (const auto& p : mesh.points)
            if (!std::isnan(p.y)) ground = std::min(ground, p.y);
    }
    // Too few points give an all-zero outline, which plausible rejects.
    if (total < 8) return out;
    auto in_band = [&](const model::Point& p) { return p.y - ground <= band_height; };

    Extent x, y, z;
    std::size_t band = 0;
    for (const auto& mesh : model.meshes)
        for (const auto& p : mesh.points)
            if (in_band(p)) {
                ++band;
                x.take(p.x);
                y.take(p.y);
                z.take(p.z);
            }
    if (band < 8) return out;
    out.length = z.size();
    out.width = x.size();
    out.height = y.size();
    // The floor keeps slot_of from dividing by zero when every band point has the same z.
    const float span = out.length > 0.01f ? out.length : 0.01f;

    Row low{}, high{};
    for (const auto& mesh : model.meshes)
        for (const auto& p : mesh.points) {
            if (!in_band(p)) continue;
            int s = slot_of(p.z, z.lo, span);
            if (!low[s] || p.x < *low[s]) low[s] = p.x;
            if (!high[s] || p.x > *high[s]) high[s] = p.x;
        }
    low = smooth(low);
    high = smooth(high);
    auto z_of = [&](int i) { return z.lo + float(i) * span / float(bins - 1); };
    for (int i = 0; i < bins; ++i)
        if (low[i]) out.points.push_back({*low[i], z_of(i)});
    for (int i = bins - 1; i >= 0; --i)
        if (high[i]) out.points.push_back({*high[i], z_of(i)});

    // Wheel markers are tried before suspension markers; a set counts only if all four exist and
    // they fit.
    for (const auto& names : {wheel_nodes, susp_nodes}) {
        auto w = named(model.markers, names);
        if (w && wheels_fit(*w)) {
            out.wheels = w;
            break;
        }
    }
    return out;
}

std::optional<Outline> of_car(const std::filesystem::path& folder) {
    std::optional<Outline> fallback;
    for (const auto& path : models_by_size(folder)) {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        // Once a fallback exists, the first known-size file above large_file ends the search,
        // along with every file after it.
        if (!ec && size > large_file && fallback) break;
        auto bytes = model::read_file(path);
        if (!bytes) continue;
        auto m = model::parse(*bytes);
        if (!m) continue;
        Outline o = of_model(*m);
        if (!o.plausible()) continue;
        if (o.wheels) return o;
        if (!fallback) fallback = std::move(o);
    }
    return fallback;
}

}  // namespace kn5::outline
