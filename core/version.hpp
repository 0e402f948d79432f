/*
 * Compiled-in version strings for the app, its build and the core, plus the function that formats
 * them into one line.
 */
#pragma once
#include <string>
#include <string_view>

namespace ac_core {

inline constexpr std::string_view APP_VERSION = "0.5.2";
inline constexpr std::string_view APP_BUILD = "76d0377461af";
inline constexpr std::string_view CORE_VERSION = "0.5.1";

// "Kerbwright 0.5.2 (76d0377461af) (core 0.5.1)"
std::string version_line();

}  // namespace ac_core
