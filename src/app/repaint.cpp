/*
 * Keeps one pending request per thread, since `soonest` is thread_local; a later request replaces
 * it only when it is sooner.
 */
#include "src/app/repaint.hpp"

#include <algorithm>

namespace kerbwright::app::repaint {
namespace {
thread_local std::optional<double> soonest;
}

void within(double seconds) { soonest = soonest ? std::min(*soonest, seconds) : seconds; }

std::optional<double> take() {
    std::optional<double> out = soonest;
    soonest.reset();
    return out;
}

}  // namespace kerbwright::app::repaint
