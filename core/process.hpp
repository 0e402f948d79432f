#pragma once
// Whether a program of a given executable name runs on this machine. Games under Proton show a
// Windows path as their first command-line word, so Windows and Linux paths both match.
#include <filesystem>
#include <string_view>

namespace ac_core::process {

// True when some process's first command-line word, lower-cased, is `name` or ends in "/name" or
// "\name"; failing that, the same with `name` stripped of ".exe". Letter case is ignored.
// Reads every process's cmdline under `proc_root` on each call.
bool is_process_running(std::string_view name,
                        const std::filesystem::path& proc_root = "/proc");

// The match of one program name (already lower-cased) against a lower-cased name and its stem.
bool program_matches(std::string_view program, std::string_view name, std::string_view stem);

}  // namespace ac_core::process
