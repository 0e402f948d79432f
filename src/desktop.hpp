#pragma once
// Making the program known to the desktop: a desktop entry and a 64 × 64 icon under the XDG data
// folder, each rewritten only when its content differs.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/env_lookup.hpp"
#include "src/icon.hpp"

namespace kerbwright::desktop {

inline constexpr std::string_view PROGRAM_ID = "kerbwright";

// Appends one PNG chunk: length, type, data, CRC-32 of type and data.
void chunk(std::string& out, std::string_view type, std::string_view data);
// The icon as a PNG with the image in stored (uncompressed) deflate blocks.
std::string png(const icon::Image& image);

// XDG_DATA_HOME when absolute, else HOME/.local/share, else nothing.
std::optional<std::filesystem::path> data_folder(const ac_core::EnvLookup& env);
// The executable's path as one argument of the Exec key.
std::string exec_argument(std::string_view path);
// The nine-line desktop entry.
std::string entry(const std::filesystem::path& executable);

std::filesystem::path icon_file(const std::filesystem::path& data);
std::filesystem::path entry_file(const std::filesystem::path& data);

// Writes the icon and the entry where they are missing or differ. Every failure is silent.
void refresh(const ac_core::EnvLookup& env = ac_core::process_environment(),
             const std::optional<std::filesystem::path>& executable = ac_core::current_executable());

}  // namespace kerbwright::desktop
