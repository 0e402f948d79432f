/*
 * Builds EnvLookup functions. One reads the live process environment at each call, and the other
 * answers from a map captured by move. It also reads the executable's path from the /proc/self/exe
 * link.
 */
#include "core/util/env_lookup.hpp"

#include <cstdlib>

namespace ac_core {

EnvLookup process_environment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a NUL-terminated string, which a string_view need not be, so the name is
        // copied.
        const char* v = std::getenv(std::string(name).c_str());
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

EnvLookup fixed_environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto it = values.find(std::string(name));
        if (it == values.end()) return std::nullopt;
        return it->second;
    };
}

std::optional<std::filesystem::path> current_executable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Any error, or an empty link target, gives nothing.
    if (ec || p.empty()) return std::nullopt;
    return p;
}

}  // namespace ac_core
