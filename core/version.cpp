/*
 * Formats the app version, its build and the core version into one display line.
 */
#include "core/version.hpp"

#include <fmt/format.h>

namespace ac_core {

std::string version_line() {
    return fmt::format("Kerbwright {} (core {})", fmt::format("{} ({})", APP_VERSION, APP_BUILD),
                       CORE_VERSION);
}

}  // namespace ac_core
