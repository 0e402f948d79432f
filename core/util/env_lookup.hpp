#pragma once
// The process's surroundings as parameters: environment variables and the executable's path,
// with the real ones as defaults and made-up ones in tests.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ac_core {

// The value of one environment variable, or nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

EnvLookup process_environment();
// A fixed set of variables; every other name is unset.
EnvLookup fixed_environment(std::map<std::string, std::string> values);

// The running executable's full path (/proc/self/exe), or nothing when it cannot be told.
std::optional<std::filesystem::path> current_executable();

}  // namespace ac_core
