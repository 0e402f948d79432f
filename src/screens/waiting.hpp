#pragma once
// What the live screens show while no session runs: a headline and the reasons this machine gives
// for it, worked out at most once a second.
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/overlay/bridge.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::screens {

inline constexpr std::string_view EXPECTED_MIRROR = "0.4.0";

// The probes behind the reasons; the defaults look at this machine.
struct Probes {
    std::function<bool()> game_running;
    std::function<ac_core::overlay::bridge::BridgeStatus()> bridge;
    std::function<bool()> mirror_found;
    static Probes real();
};

// The reasons, worked out now.
std::vector<std::string> reasons(const Probes& probes);

// The reasons kept for a second.
class Why {
public:
    using Clock = std::chrono::steady_clock;
    std::vector<std::string> get(Clock::time_point now, const Probes& probes);

private:
    std::mutex mutex_;
    std::optional<std::pair<Clock::time_point, std::vector<std::string>>> held_;
};

// The process's cache.
Why& why();

void waiting(widgets::Ui& ui);
// The same with given reasons (what `waiting` draws after asking the cache).
void waiting(widgets::Ui& ui, const std::vector<std::string>& reasons);

}  // namespace kerbwright::screens
