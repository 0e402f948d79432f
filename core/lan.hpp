#pragma once
// How this copy takes part in the local network, and every network choice in one record.
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/strict.hpp"

namespace ac_core::config {
struct AppConfig;
}

namespace ac_core::lan {

enum class Mode { Off, Share, OnAir, Watch, Both };

inline bool sends(Mode m) { return m == Mode::Share || m == Mode::OnAir || m == Mode::Both; }
inline bool watches(Mode m) { return m == Mode::Watch || m == Mode::Both; }

struct LanWish {
    std::string to;    // where the session is sent, "host:port"
    std::string name;  // the name this copy gives itself
    std::string from;  // where to listen, "host:port"
    float share_hz = 30.0f;
    float quiet_after_s = 3.0f;
    // Panel blocks: telemetry, engineer, session, timing, fuel.
    std::array<bool, 5> panel{true, true, true, true, true};
    bool only_on_track = false;
    bool announce = true;
    Mode mode = Mode::Off;

    // The mode in force follows the enabled switches and the addresses; the stored mode only
    // chooses between Share and OnAir when the copy sends without watching.
    static LanWish from_config(const config::AppConfig& config);

    friend bool operator==(const LanWish&, const LanWish&) = default;
};

struct HostPort {
    std::string host;
    std::string port;
    friend bool operator==(const HostPort&, const HostPort&) = default;
};

// Cuts "host:port" at the last colon when only digits follow it; otherwise the whole trimmed
// text is the host and the port is empty. The number itself is not checked.
HostPort split_address(std::string_view text);

// The text without white space (Unicode White_Space) at either end.
std::string_view trim(std::string_view text);

}  // namespace ac_core::lan

template <>
struct ac_core::json::EnumNames<ac_core::lan::Mode> {
    static constexpr std::array names{"Off", "Share", "OnAir", "Watch", "Both"};
};
