#pragma once
// The demo: a made-up car driven round a closed circuit, so every screen works without a game.
// The circuit and its planned lap are worked out once per process; each reading plays the lap
// back at the given time.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/games/reading.hpp"
#include "core/track.hpp"
#include "src/roadside.hpp"

namespace kerbwright::demo {

// One point of the planned lap.
struct Planned {
    std::array<float, 4> work{};  // FL, FR, RL, RR, each at most 1.6
    float brake_front_c = 0;
    float brake_rear_c = 0;
    float distance = 0;  // metres from the start line
    float x = 0, y = 0;  // metres in the track's plane
    float speed = 0;     // m/s
    float time = 0;      // seconds since the start line
    float lat_g = 0, lon_g = 0;
    float throttle = 0, brake = 0, steer = 0;
    std::int32_t gear = 1;
    std::int32_t rpm = 4100;
};

struct Circuit {
    static constexpr std::size_t POINTS = 1024;
    std::vector<Planned> samples;  // POINTS of them, point 0 the start line
    std::string track;             // "spa" or "demo_circuit"
    std::string track_name;        // "Spa-Francorchamps" or "Demo Circuit"
    std::string car;
    float duration = 0;  // seconds of the planned lap
    std::array<float, 3> sector_ends{1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    float length = 0;  // metres
};

using Outline = std::vector<std::pair<float, float>>;

// The synthetic closed outline of the demo circuit (unscaled).
Outline synthetic_outline();

// The circuit over an outline, resampled to POINTS and scaled to `length`, with its planned lap.
Circuit build_from(const Outline& outline, float length, std::string track, std::string track_name,
                   std::string car);

// Folder names under content/cars naming a GT3 car, in ascending byte order.
std::vector<std::string> installed_car(const std::filesystem::path& install_root);

// Spa from the game when it is installed and its line is usable, else the synthetic circuit.
Circuit build();

// The process's one circuit, built by the first caller.
const Circuit& circuit();

// The demo track's facts and road, one entry per planned sample; the road's sides are settled.
ac_core::track::TrackData track_data();
roadside::Road road();

// Seconds between two instants as the demo counts them: 0 when `now` is earlier.
float elapsed_seconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point now);

// The made-up sample `elapsed` seconds after the thread started, for the game it was started for.
ac_core::games::reading::Reading reading(const Circuit& c, float elapsed, std::string_view game);
inline ac_core::games::reading::Reading reading(float elapsed, std::string_view game) {
    return reading(circuit(), elapsed, game);
}

// The pace factor of lap n (counted from 0).
float pace(std::uint64_t lap);

}  // namespace kerbwright::demo
