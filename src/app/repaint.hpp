#pragma once
// Repaint requests of the window thread's drawing: the soonest one asked for in a frame wins.
// The frame loop takes it after each frame.
#include <optional>

namespace kerbwright::app::repaint {

// Another frame within `seconds` (0: at once).
void within(double seconds);
// The soonest request since the last call, and forgets it.
std::optional<double> take();

}  // namespace kerbwright::app::repaint
