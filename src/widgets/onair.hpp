#pragma once
// The panel shown instead of the screens while this copy publishes its session: what goes out,
// to where, and which car the samples describe. Drawn from copies the frame makes.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::onair {

struct Status {
    enum class Kind { Sending, Stopped, NoAddress } kind = Kind::NoAddress;
    std::string detail;  // the address when sending, the reason when stopped
};

struct Settings {
    std::string name;
    float rate = 0;  // frames a second
    std::array<bool, 5> blocks{};  // TELEMETRY, ENGINEER, SESSION, TIMING, FUEL
    bool only_on_track = false;
};

struct Outgoing {
    std::string car;
    std::string track;
    float speed_kmh = 0;
    std::int64_t lap = 0;
};

void on_air(Ui& ui, const Status& status, const Settings& settings, const std::optional<Outgoing>& sample);
// One row of a two-column grid: a weak label and a value.
void row(Ui& ui, std::string_view label, std::string_view value);
// "SESSION FUEL": the switched-on blocks in order.
std::string blocks_text(const std::array<bool, 5>& blocks);

}  // namespace kerbwright::widgets::onair
