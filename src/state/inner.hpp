#pragma once
// The live state: the one object the telemetry thread and the window share. Everything the
// screens show about the running session lives in `Inner`, behind the state's one mutex.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/corners.hpp"
#include "core/followup.hpp"
#include "core/games/reading.hpp"
#include "core/lan.hpp"
#include "core/lap_data.hpp"
#include "core/recommendation.hpp"
#include "core/repeatability.hpp"
#include "core/track.hpp"
#include "src/carmodel/shape.hpp"
#include "src/roadside.hpp"
#include "src/state/ring.hpp"

namespace kerbwright::state {

using ac_core::analyzer::LapData;
using ac_core::analyzer::TelemetryPoint;
using ac_core::engineer::Recommendation;
using ac_core::games::reading::Reading;

inline constexpr std::size_t HISTORY = 9000;

// How sharing this session on the network stands: the destination, or why it could not start.
struct Sending {
    bool ok = false;
    std::string text;
    friend bool operator==(const Sending&, const Sending&) = default;
};

struct Inner {
    std::string game;
    std::optional<Reading> reading;
    std::vector<Recommendation> advice;
    std::optional<ac_core::followup::Remembered> remembered;
    Ring<TelemetryPoint> history{HISTORY};
    std::vector<LapData> laps;
    std::optional<ac_core::repeatability::Repeatability> repeatability;
    std::vector<ac_core::corners::Corner> corners;
    ac_core::track::TrackData track;
    roadside::Road road;
    std::vector<roadside::Vec2> line;  // the pit lane
    std::optional<std::string> frame_error;
    std::optional<Sending> sending;
    std::optional<std::string> watch_error;
    ac_core::lan::LanWish lan_wish;
    std::optional<std::string> discovery_error;
    ac_core::track::CarData car;
    std::optional<carmodel::shape::CarShape> car_shape;
    std::vector<std::pair<float, float>> driven_line;
    std::optional<std::uint64_t> session_laps;
    std::optional<std::chrono::steady_clock::duration> frozen_for;
    std::optional<std::chrono::steady_clock::time_point> last_sample_at;
    std::uint64_t frames_sent = 0;
    float steer_sign = 0;
    float steer_sign_evidence = 0;
    std::optional<std::pair<float, float>> ideal_pressures;
    float ffb_clipping = 0;

    // The points of the lap being driven (after the newest fall of more than half a lap),
    // valid while the lock is held.
    std::vector<std::reference_wrapper<const TelemetryPoint>> current_lap() const;
    // Index of the first point after the newest fall of the lap position by any amount; 0 if none.
    std::size_t turned_over_at() const;
    std::vector<TelemetryPoint> this_lap_so_far() const;
    // The fastest valid lap's trace, then the most recent valid lap's.
    std::pair<std::vector<TelemetryPoint>, std::vector<TelemetryPoint>> other_laps() const;
};

// Shared by the window and the telemetry thread; kept alive by whichever holds it last.
class State {
public:
    // Takes the mutex; a holder that failed leaves nothing to examine, the state is used as it is.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    // Only under `lock()`.
    Inner& inner() { return inner_; }

    // Tells the source that feeds this state to end; it writes nothing more afterwards.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }

private:
    std::mutex mutex_;
    Inner inner_;
    std::atomic<bool> ended_{false};
};

}  // namespace kerbwright::state
