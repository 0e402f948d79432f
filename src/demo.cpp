/*
 * Builds a simulated lap for the demo: a circuit outline, a speed at every point and the inputs,
 * gear, forces, wheel loads and brake temperatures that go with it. build uses the installed
 * game's Spa line and the first gt3 car with a torque curve when they are found, else a synthetic
 * closed curve; build_from resamples the outline to Circuit::POINTS evenly spaced points scaled to
 * the lap length, estimates curvature, limits speeds by curvature and by braking and driving grip,
 * then fills each sample. circuit builds this once per process, and track_data and road derive a
 * height profile and a road of varying width from it.
 */
#include "src/demo.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "core/games/assetto_corsa/paths.hpp"
#include "core/games/assetto_corsa/tracks.hpp"
#include "core/util/unicode.hpp"

namespace kerbwright::demo {
namespace {

constexpr float PI = 3.14159265358979f;
constexpr float EPS = 1.1920929e-07f;
constexpr float G = 9.81f;
constexpr float CURVE_FLOOR = 0.0018639001f;

float dist(std::pair<float, float> a, std::pair<float, float> b) {
    return std::hypot(b.first - a.first, b.second - a.second);
}

// Grip limits in m/s² that grow with speed squared, e.g. at 50 m/s (0.00019·2500 + 1.1)·9.81 ≈
// 15.5 sideways and (0.4 + 1.15)·9.81 ≈ 15.2 under braking.
float lateral_capacity(float v) { return (0.00019f * v * v + 1.1f) * G; }
float braking_capacity(float v) { return (0.00016f * v * v + 1.15f) * G; }
// Falls with speed within 1.6..10.5, e.g. 50 m/s gives 13.5 − 5.75 = 7.75.
float driving_accel(float v) { return std::clamp(13.5f - 0.115f * v, 1.6f, 10.5f); }

// The share of grip left for braking or accelerating once cornering uses a fraction u of it,
// sqrt(1 − u²), floored at sqrt(0.05) ≈ 0.22 so no point loses all longitudinal grip.
float longitudinal_share(float curvature, float v) {
    float lateral = std::clamp(std::fabs(curvature) * v * v / lateral_capacity(v), 0.0f, 1.0f);
    return std::sqrt(std::max(1.0f - lateral * lateral, 0.05f));
}

// Places Circuit::POINTS points at equal arc length along the closed input, interpolating between
// vertices, then scales them so the closed perimeter equals `length`; cum holds the distance to
// each vertex, and the edge back to the first vertex counts in the perimeter.
Outline resample(const Outline& in, float length) {
    std::vector<float> cum(in.size(), 0.0f);
    for (std::size_t i = 1; i < in.size(); ++i) cum[i] = cum[i - 1] + dist(in[i - 1], in[i]);
    float perimeter = cum.back() + dist(in.back(), in.front());
    Outline out(Circuit::POINTS);
    for (std::size_t j = 0; j < Circuit::POINTS; ++j) {
        float target = static_cast<float>(j) * perimeter / static_cast<float>(Circuit::POINTS);
        auto it = std::lower_bound(cum.begin(), cum.end(), target);
        std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(it - cum.begin()), in.size() - 1);
        std::size_t prev = i == 0 ? 0 : i - 1;
        float span = cum[i] - cum[prev];
        // Repeated vertices give a zero span and take the earlier vertex without dividing; j = 0
        // always lands here, on the first vertex.
        if (span <= EPS) {
            out[j] = in[prev];
            continue;
        }
        float t = std::clamp((target - cum[prev]) / span, 0.0f, 1.0f);
        out[j] = {in[prev].first + (in[i].first - in[prev].first) * t,
                  in[prev].second + (in[i].second - in[prev].second) * t};
    }
    // The scale uses the resampled polygon's own perimeter, so the output's closed length equals
    // `length` up to rounding.
    float closed = 0;
    for (std::size_t k = 0; k < out.size(); ++k) closed += dist(out[k], out[(k + 1) % out.size()]);
    float scale = length / std::max(closed, 0.001f);
    for (auto& p : out) p = {p.first * scale, p.second * scale};
    return out;
}

// Signed curvature at each point from the circle through it and its two neighbours: 2·cross over
// the product of the three side lengths is 1/radius, positive for counterclockwise turns in (x,
// y), so points on a circle of radius 100 give about 0.01; values are then averaged over 13
// points, six each side, wrapping round the lap.
std::vector<float> curvature_of(const Outline& pts) {
    const std::size_t n = pts.size();
    std::vector<float> raw(n), smooth(n);
    for (std::size_t b = 0; b < n; ++b) {
        auto pa = pts[(b + n - 1) % n], pb = pts[b], pc = pts[(b + 1) % n];
        float cross = (pb.first - pa.first) * (pc.second - pb.second) -
                      (pb.second - pa.second) * (pc.first - pb.first);
        // The floor keeps repeated points from dividing by zero.
        float denom = std::max(dist(pa, pb) * dist(pb, pc) * dist(pa, pc), 1e-6f);
        raw[b] = 2.0f * cross / denom;
    }
    for (std::size_t b = 0; b < n; ++b) {
        float sum = 0;
        // Adding n before subtracting 6 keeps the index from going negative for any n of at least
        // 6.
        for (std::size_t o = 0; o < 13; ++o) sum += raw[(b + n - 6 + o) % n];
        smooth[b] = sum / 13.0f;
    }
    return smooth;
}

// The backward pass caps speed[k] by how fast one can go and still brake to speed[k+1] over ds[k]
// (v² = next² + 2a·ds), the forward pass caps speed[k+1] by what accelerating from speed[k]
// reaches; e.g. next 30 m/s, a 12 m/s², ds 10 m cap at sqrt(900 + 240) ≈ 33.8 m/s. Three rounds
// repeat both passes so limits carried across the wrap from last point to first take effect.
void speed_profile(std::vector<float>& speed, const std::vector<float>& curv, const std::vector<float>& ds) {
    const std::size_t n = speed.size();
    for (int rep = 0; rep < 3; ++rep) {
        for (std::size_t k = n; k-- > 0;) {
            float v = speed[k], next = speed[(k + 1) % n];
            float a = braking_capacity(v) * longitudinal_share(curv[k], v);
            speed[k] = std::min(speed[k], std::sqrt(next * next + 2.0f * a * ds[k]));
        }
        for (std::size_t k = 0; k < n; ++k) {
            float v = speed[k];
            float a = driving_accel(v) * longitudinal_share(curv[k], v);
            auto& next = speed[(k + 1) % n];
            next = std::min(next, std::sqrt(v * v + 2.0f * a * ds[k]));
        }
    }
}

// Gear is 1 plus one per threshold passed, so 45 m/s gives gear 4; rpm runs from 4100 at the
// band's low end to 8200 at its top, e.g. (45 − 39)/(50 − 39) ≈ 0.545 gives about 6336, and above
// 73 it stays 8200.
void gear_and_rpm(Planned& p) {
    static constexpr float THRESHOLDS[] = {20.01f, 29.01f, 39.01f, 50.01f, 63.01f};
    static constexpr float BANDS[][2] = {{0, 20}, {20, 29}, {29, 39}, {39, 50}, {50, 63}, {63, 73}};
    int gear = 1;
    for (float t : THRESHOLDS) gear += p.speed > t ? 1 : 0;
    p.gear = gear;
    auto [low, high] = std::pair(BANDS[gear - 1][0], BANDS[gear - 1][1]);
    float fraction = (p.speed - low) / std::max(high - low, 1.0f);
    p.rpm = fraction > 1.0f ? 8200 : static_cast<std::int32_t>(4100.0f + 4100.0f * std::clamp(fraction, 0.0f, 1.0f));
}

// Spreads a load from throttle, cornering and braking over four wheels: braking (negative lon_g)
// raises wheels 0 and 1 and lowers 2 and 3, positive lat_g moves load from wheels 0 and 2 to 1 and
// 3; factors are held to 0.15..2 and results to at most 1.6.
void wheel_work(Planned& p) {
    float v = p.speed;
    float lat_cap_g = 0.00019f * v * v + 1.1f, brake_cap_g = 0.00016f * v * v + 1.15f;
    float ulat = std::clamp(p.lat_g / lat_cap_g, -1.0f, 1.0f);
    float ulon = std::clamp(p.lon_g / brake_cap_g, -1.0f, 1.0f);
    float load = std::clamp(0.35f * p.throttle + std::fabs(p.lat_g) / lat_cap_g + 0.8f * p.brake, 0.0f, 1.6f);
    const float factors[4] = {1 - 0.4f * ulon - 0.55f * ulat, 1 - 0.4f * ulon + 0.55f * ulat,
                              1 + 0.4f * ulon - 0.55f * ulat, 1 + 0.4f * ulon + 0.55f * ulat};
    for (int i = 0; i < 4; ++i) p.work[i] = std::min(load * std::clamp(factors[i], 0.15f, 2.0f), 1.6f);
}

// Steps two temperatures round the lap four times, carrying them from one walk into the next, so
// the stored values come from the fourth lap rather than the 450 and 320 start; each step cools
// toward 24 faster at speed and heats with brake times speed over dt, at most 0.5 s.
void brake_walks(std::vector<Planned>& s, const std::vector<float>& ds) {
    float front = 450.0f, rear = 320.0f;
    for (int walk = 0; walk < 4; ++walk) {
        for (std::size_t k = 0; k < s.size(); ++k) {
            float v = s[k].speed;
            float dt = std::min(ds[k] / std::max(v, 3.0f), 0.5f);
            front += dt * ((1 + 0.03f * v) * (front - 24) * -0.006f + s[k].brake * v * 1.15f);
            rear += dt * ((1 + 0.03f * v) * (rear - 24) * -0.0068f + s[k].brake * v * 0.8f);
            s[k].brake_front_c = front;
            s[k].brake_rear_c = rear;
        }
    }
}

}  // namespace

// A closed curve from a few sine and cosine terms of one parameter, in arbitrary units; build_from
// rescales it to the lap length.
Outline synthetic_outline() {
    Outline out(Circuit::POINTS);
    for (std::size_t i = 0; i < Circuit::POINTS; ++i) {
        float t = 2.0f * PI * static_cast<float>(i) / static_cast<float>(Circuit::POINTS);
        float x = std::sin(t) + 0.327f * std::sin(2 * t) - 0.123f * std::sin(3 * t) + 0.29f * std::sin(5 * t) -
                  0.193f * std::cos(2 * t);
        float y = std::cos(t) - 0.694f * std::cos(2 * t) + 0.053f * std::cos(4 * t) - 0.077f * std::sin(3 * t);
        out[i] = {x, y};
    }
    return out;
}

Circuit build_from(const Outline& outline, float length, std::string track, std::string track_name,
                   std::string car) {
    const std::size_t n = Circuit::POINTS;
    auto pts = resample(outline, length);
    std::vector<float> ds(n), s(n, 0.0f);
    // Segment lengths are floored at 1 cm so later divisions by ds stay finite.
    for (std::size_t k = 0; k < n; ++k) ds[k] = std::max(dist(pts[k], pts[(k + 1) % n]), 0.01f);
    for (std::size_t k = 1; k < n; ++k) s[k] = s[k - 1] + ds[k - 1];
    auto curv = curvature_of(pts);
    std::vector<float> speed(n);
    // Starting speeds: 73 m/s where the curve is no tighter than CURVE_FLOOR, else sqrt(10.791 /
    // (|curvature| − CURVE_FLOOR)) capped at 73, before speed_profile limits them further.
    for (std::size_t k = 0; k < n; ++k) {
        float over = std::fabs(curv[k]) - CURVE_FLOOR;
        speed[k] = over <= 1e-6f ? 73.0f : std::min(73.0f, std::sqrt(10.791f / over));
    }
    speed_profile(speed, curv, ds);

    Circuit c;
    c.track = std::move(track);
    c.track_name = std::move(track_name);
    c.car = std::move(car);
    c.length = length;
    c.samples.resize(n);
    float time = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Time adds each segment at the mean of its two speeds, floored at 3 m/s so a near-zero
        // speed cannot give a huge step.
        if (k > 0) time += ds[k - 1] / std::max((speed[k - 1] + speed[k]) / 2.0f, 3.0f);
        auto& p = c.samples[k];
        float v = speed[k], next = speed[(k + 1) % n];
        // Acceleration over the segment from v² to next²; its sign picks throttle or brake,
        // leaving the other as Planned starts it.
        float a = (next * next - v * v) / (2.0f * ds[k]);
        p.x = pts[k].first;
        p.y = pts[k].second;
        p.distance = s[k];
        p.speed = v;
        p.time = time;
        if (a >= 0) {
            // The 0.7 power lifts small demands, e.g. half the available drive gives 0.5^0.7 ≈
            // 0.62 throttle.
            p.throttle = std::pow(std::clamp(a / driving_accel(v), 0.0f, 1.0f), 0.7f);
        } else {
            p.brake = std::clamp(a / -braking_capacity(v), 0.0f, 1.0f);
        }
        gear_and_rpm(p);
        p.steer = std::clamp(curv[k] * 2.62f * 11.0f, -1.0f, 1.0f);
        p.lat_g = v * v * curv[k] / G;
        p.lon_g = a / G;
        wheel_work(p);
    }
    // Adds the closing segment back to the start, so duration covers the whole closed lap.
    c.duration = time + ds[n - 1] / std::max(speed[n - 1], 3.0f);
    // Runs after every sample has its brake input, since each walk reads brake all round the lap.
    brake_walks(c.samples, ds);
    return c;
}

// Car folders whose name holds lower-case "gt3", sorted so build's pick does not depend on
// directory order; an unreadable directory ends the list early or leaves it empty.
std::vector<std::string> installed_car(const std::filesystem::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(root / "content" / "cars", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        auto name = ac_core::unicode::replace_invalid(it->path().filename().string());
        if (name.find("gt3") != std::string::npos) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Falls back to the synthetic 4310 m circuit, and to demo_gt3 when no car qualifies, when no
// install is found or the Spa line has fewer than 200 points or a last distance outside
// 1000..30000 m.
Circuit build() {
    namespace ac = ac_core::games::assetto_corsa;
    auto root = ac::paths::ac_install_root(std::nullopt);
    std::string car = "demo_gt3";
    if (root) {
        for (const auto& name : installed_car(*root))
            if (!ac::tracks::read_car(*root, name).torque_curve.empty()) {
                car = name;
                break;
            }
        auto spa = ac::tracks::read(*root, "spa", "");
        if (spa.line.size() >= 200 && spa.line.back().distance >= 1000.0f && spa.line.back().distance < 30000.0f) {
            Outline outline;
            for (const auto& p : spa.line) outline.emplace_back(p.x, p.z);
            return build_from(outline, spa.line.back().distance, "spa", "Spa-Francorchamps", car);
        }
    }
    return build_from(synthetic_outline(), 4310.0f, "demo_circuit", "Demo Circuit", std::move(car));
}

const Circuit& circuit() {
    // Built on first use; concurrent first calls wait for the one construction, and later calls
    // return the same Circuit.
    static const Circuit CIRCUIT = build();
    return CIRCUIT;
}

// Heights are made from the lap position alone, 45 + 34·sin φ + 18·sin 2φ with φ the fraction of
// the lap as an angle.
ac_core::track::TrackData track_data() {
    const auto& c = circuit();
    ac_core::track::TrackData t;
    t.folder = "the demo";
    t.line.reserve(c.samples.size());
    for (const auto& s : c.samples) {
        float phi = 2 * PI * s.distance / std::max(c.length, 1.0f);
        t.line.push_back({s.x, 45 + 34 * std::sin(phi) + 18 * std::sin(2 * phi), s.y, s.distance});
    }
    return t;
}

// Directions are normalised differences between the neighbouring samples; the width varies around
// 5.5 with the lap position and the second width value is 0.95 of it.
roadside::Road road() {
    const auto& c = circuit();
    const std::size_t n = c.samples.size();
    roadside::Road r;
    float last = std::max(c.samples.back().distance, 1.0f);
    for (std::size_t k = 0; k < n; ++k) {
        const auto& s = c.samples[k];
        const auto& prev = c.samples[(k + n - 1) % n];
        const auto& next = c.samples[(k + 1) % n];
        float dx = next.x - prev.x, dz = next.y - prev.y;
        // The EPS floor keeps coincident neighbours from dividing by zero.
        float len = std::max(std::hypot(dx, dz), EPS);
        float phi = 2 * PI * s.distance / last;
        float w = 5.5f + 1.4f * std::cos(phi) + 0.8f * std::sin(3 * phi);
        r.points.push_back({s.x, s.y});
        r.along.push_back(s.distance);
        r.directions.push_back({dx / len, dz / len});
        r.widths.push_back({true, w, 0.95f * w});
    }
    r.side = 1;  // the first width lies to the left of the direction of travel
    return r;
}

// Lap factors cycle every nine laps, so lap 9 repeats lap 0, and lap 3's factor is exactly 1.
float pace(std::uint64_t lap) {
    static constexpr float FACTORS[9] = {1.041f, 1.012f, 1.002f, 1.0f, 1.004f, 1.009f, 1.015f, 1.022f, 1.03f};
    return FACTORS[lap % 9];
}

// Converts whole seconds and the remaining nanoseconds separately instead of turning the full
// count into a float, e.g. 3 500 000 000 ns gives 3 + 0.5; a now at or before start gives 0.
float elapsed_seconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now) {
    if (now <= start) return 0.0f;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now - start).count();
    return static_cast<float>(ns / 1'000'000'000) + static_cast<float>(ns % 1'000'000'000) / 1e9f;
}

}  // namespace kerbwright::demo
