/*
 * Reduces a parsed Model to a CarShape seen from above. shape drops meshes whose path holds an
 * excluded word, then keeps the body points within band_height of the lowest one. For each of
 * `bins` slices along z it records the largest |x|, and Profile::ring smooths the slices and
 * mirrors them into a closed ring. Horizontal cuts at section_heights give extra rings, wheels
 * come from named markers and tyre meshes, and plausible checks the result against car-sized
 * bounds.
 */
#include "src/carmodel/shape.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kn5/text.hpp"

namespace kerbwright::carmodel::shape {

using model::Mesh;
using model::Model;
using model::no_parent;

namespace {

// A word matches at the start of the name or right after any "_". For a word W, "W_A" and "A_W2"
// match, but "AW" does not.
bool excluded(std::string_view name) {
    for (auto w : excluded_words) {
        if (name.substr(0, w.size()) == w) return true;
        for (std::size_t at = name.find('_'); at != std::string_view::npos;
             at = name.find('_', at + 1))
            if (name.substr(at + 1, w.size()) == w) return true;
    }
    return false;
}

// Per node: whether `own` holds for the node or any ancestor. Parents come before children,
// so one pass settles the whole tree.
template <class F>
std::vector<char> on_path(const Model& m, F&& own) {
    std::vector<char> out(m.nodes.size(), 0);
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        std::uint32_t p = m.nodes[i].parent;
        // The check p < i ignores a parent that does not come earlier, so such a node is judged on
        // its own name alone.
        out[i] = own(m.nodes[i].name) || (p != no_parent && p < i && out[p]);
    }
    return out;
}

bool flagged(const std::vector<char>& flags, const Mesh& mesh) {
    return mesh.node < flags.size() && flags[mesh.node];
}

// Maps z linearly so that `start` gives 0 and start + span gives bins - 1, clamping anything
// outside. A NaN z stays NaN, so callers test for it.
float bin_of(float z, float start, float span) {
    return std::clamp((z - start) / span * float(bins - 1), 0.0f, float(bins - 1));
}

std::optional<model::Vec3> marker(const Model& m, std::string_view name) {
    for (const auto& k : m.markers)
        if (kn5::text::equal_ascii_nocase(k.name, name)) return k.at;
    return std::nullopt;
}

// All four wheels need a position, from the wheel node's marker or else the suspension marker; if
// any is missing, no wheels are given at all. Radius is the largest distance in the y-z plane
// around that point, and width is twice the largest x distance. Both are measured over the wheel's
// meshes that have TYRE or TIRE on their path, or over all meshes under the wheel node when none
// do.
std::optional<std::array<Wheel, 4>> wheels(const Model& m) {
    std::array<Wheel, 4> out{};
    const auto tyre_word = on_path(m, [](std::string_view n) {
        return n.find("TYRE") != std::string_view::npos || n.find("TIRE") != std::string_view::npos;
    });
    for (int w = 0; w < 4; ++w) {
        auto at = marker(m, wheel_nodes[w]);
        if (!at) at = marker(m, susp_nodes[w]);
        if (!at) return std::nullopt;
        auto meshes = tyre(m, wheel_nodes[w]);
        std::vector<const Mesh*> tyres;
        for (const Mesh* mesh : meshes)
            if (flagged(tyre_word, *mesh)) tyres.push_back(mesh);
        if (!tyres.empty()) meshes = std::move(tyres);
        float radius = -1, width = -1;
        for (const Mesh* mesh : meshes)
            for (const auto& p : mesh->points) {
                radius = std::max(radius, std::hypot(p.y - at->y, p.z - at->z));
                width = std::max(width, 2 * std::fabs(p.x - at->x));
            }
        out[w].at = {at->x, at->z};
        // Measures outside these ranges leave the field empty; so does the initial -1, which
        // remains when no mesh was found.
        if (radius >= 0.2f && radius < 0.6f) out[w].radius_m = radius;
        if (width >= 0.1f && width < 0.6f) out[w].width_m = width;
    }
    return out;
}

}  // namespace

// Needs at least 16 outline points, a length of 2 to 7 m and a width of 1.2 to 2.6 m. With wheels,
// the z distance between wheels 0 and 2 must be 1.6 to 4 m. The negated comparisons also reject
// NaN.
bool CarShape::plausible() const {
    if (outline.size() < 16 || !(length_m >= 2.0f && length_m < 7.0f) ||
        !(width_m >= 1.2f && width_m < 2.6f))
        return false;
    if (!wheels) return true;
    float base = std::fabs((*wheels)[0].at.z - (*wheels)[2].at.z);
    return base >= 1.6f && base < 4.0f;
}

// Keeps the largest value per bin; an out-of-range bin or a NaN value is ignored.
void Profile::keep(int i, float value) {
    if (i < 0 || i >= bins || std::isnan(value)) return;
    if (!bin[i] || value > *bin[i]) bin[i] = value;
}

// Smooths in two passes: a median over the filled bins among the seven around each bin, then a
// mean over the five medians around it. Bins with no filled neighbour stay empty. Example:
// neighbours 1, 1, 5, 1, 1 give a median of 1, which removes the spike. The ring runs along +x
// from bin 0 to the last bin, then back along -x, closing one loop.
Ring Profile::ring() const {
    std::array<std::optional<float>, bins> median{}, mean{};
    for (int i = 0; i < bins; ++i) {
        std::array<float, 7> v{};
        std::size_t n = 0;
        for (int k = std::max(0, i - 3); k <= std::min(bins - 1, i + 3); ++k)
            if (bin[k]) v[n++] = *bin[k];
        if (n == 0) continue;
        for (std::size_t a = 1; a < n; ++a)  // at most seven values
            for (std::size_t b = a; b > 0 && kn5::outline::total_less(v[b], v[b - 1]); --b)
                std::swap(v[b], v[b - 1]);
        // For an even count, n / 2 picks the upper of the two middle values.
        median[i] = v[n / 2];
    }
    for (int i = 0; i < bins; ++i) {
        float sum = 0;
        int n = 0;
        for (int k = std::max(0, i - 2); k <= std::min(bins - 1, i + 2); ++k)
            if (median[k]) sum += *median[k], ++n;
        if (n > 0) mean[i] = sum / float(n);
    }
    Ring out;
    auto z_of = [&](int i) { return start + float(i) * span / float(bins - 1); };
    for (int i = 0; i < bins; ++i)
        if (mean[i]) out.push_back({*mean[i], z_of(i)});
    for (int i = bins - 1; i >= 0; --i)
        if (mean[i]) out.push_back({-*mean[i], z_of(i)});
    return out;
}

std::vector<const Mesh*> tyre(const Model& model, std::string_view node_name) {
    auto named = on_path(model, [&](std::string_view n) { return n == node_name; });
    std::vector<const Mesh*> out;
    for (const auto& mesh : model.meshes)
        if (flagged(named, mesh)) out.push_back(&mesh);
    return out;
}

CarShape shape(const Model& model, std::string_view file_name) {
    CarShape out;
    auto not_body = on_path(model, excluded);
    std::vector<const Mesh*> body;
    std::size_t count = 0;
    for (const auto& mesh : model.meshes)
        if (!flagged(not_body, mesh)) {
            body.push_back(&mesh);
            count += mesh.points.size();
        }
    // Fewer than eight body points give the default shape, whose empty outline plausible rejects.
    if (count < 8) return out;

    float ground = std::numeric_limits<float>::infinity();
    for (const Mesh* m : body)
        for (const auto& p : m->points) ground = std::min(ground, p.y);
    // Only points within band_height of the lowest body point feed the outline, length and height.
    const float top = ground + band_height;
    auto in_band = [&](const model::Vec3& p) { return p.y <= top; };
    float y_min = INFINITY, y_max = -INFINITY, z_min = INFINITY, z_max = -INFINITY;
    for (const Mesh* m : body)
        for (const auto& p : m->points)
            if (in_band(p)) {
                y_min = std::min(y_min, p.y), y_max = std::max(y_max, p.y);
                if (!std::isnan(p.z)) z_min = std::min(z_min, p.z), z_max = std::max(z_max, p.z);
            }
    // Gives up when all band points share one z or every z is NaN.
    if (!(z_min < z_max)) return out;
    // The 0.01 floor on span keeps bin_of from dividing by zero.
    const float length = z_max - z_min, span = std::max(length, 0.01f), height = y_max - y_min;

    Profile plan{{}, z_min, span};
    bool triangles = std::any_of(body.begin(), body.end(),
                                 [](const Mesh* m) { return !m->triangles.empty(); });
    // Visits each triangle's three edges; parsing already dropped triangles with out-of-range
    // indices.
    auto each_edge = [&](auto&& f) {
        for (const Mesh* m : body)
            for (const auto& t : m->triangles)
                for (int e = 0; e < 3; ++e) f(m->points[t[e]], m->points[t[(e + 1) % 3]]);
    };
    if (triangles) {
        // An edge with both ends in the band is sampled at every bin it spans, with |x|
        // interpolated along it. t is clamped so the end bins take the endpoint values, and an
        // edge almost flat in z uses endpoint a.
        each_edge([&](const model::Vec3& a, const model::Vec3& b) {
            if (!in_band(a) || !in_band(b)) return;
            float bi = bin_of(a.z, z_min, span), bj = bin_of(b.z, z_min, span);
            if (std::isnan(bi) || std::isnan(bj)) return;
            for (int k = int(std::floor(std::min(bi, bj))); k <= int(std::ceil(std::max(bi, bj)));
                 ++k) {
                float t = std::fabs(bj - bi) < 0.000001f
                              ? 0.0f
                              : std::clamp((float(k) - bi) / (bj - bi), 0.0f, 1.0f);
                plan.keep(k, std::fabs(a.x + t * (b.x - a.x)));
            }
        });
    } else {
        // Without triangles, each in-band point goes to its nearest bin.
        for (const Mesh* m : body)
            for (const auto& p : m->points)
                if (in_band(p) && !std::isnan(p.z))
                    plan.keep(int(std::round(bin_of(p.z, z_min, span))), std::fabs(p.x));
    }
    out.outline = plan.ring();
    out.length_m = length;
    out.height_m = height;
    // Width is twice the widest half-width in the smoothed outline, not the raw points.
    for (const auto& p : out.outline) out.width_m = std::max(out.width_m, 2 * std::fabs(p.x));

    if (triangles) {
        // Each cut lies at a fraction s of the band's height. Every body edge that crosses it,
        // band or not, adds its interpolated |x| at the crossing's z. Rings of 15 points or fewer
        // are dropped.
        for (float s : section_heights) {
            const float cut = y_min + s * height;
            Profile section{{}, z_min, span};
            each_edge([&](const model::Vec3& a, const model::Vec3& b) {
                float da = a.y - cut, db = b.y - cut;
                if ((da > 0) == (db > 0)) return;
                float t = da / (da - db);
                float z = a.z + t * (b.z - a.z);
                float bz = bin_of(z, z_min, span);
                if (std::isnan(bz)) return;
                section.keep(int(std::round(bz)), std::fabs(a.x + t * (b.x - a.x)));
            });
            Ring ring = section.ring();
            if (ring.size() > 15) out.sections.push_back(std::move(ring));
        }
    }
    out.wheels = wheels(model);
    out.source = std::string(file_name);
    return out;
}

}  // namespace kerbwright::carmodel::shape
