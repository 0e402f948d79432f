/*
 * Builds the command line that starts the mirror in the game's prefix, and reads Steam library
 * folders from a libraryfolders.vdf text.
 */
#include "mirrorlet/launch.hpp"

#include "core/util/unicode.hpp"

namespace mirrorlet::launch {

std::string path_text(const std::filesystem::path& p) { return ac_core::unicode::replace_invalid(p.native()); }

std::pair<std::string, std::vector<std::string>> Launch::command(
    const std::filesystem::path& executable) const {
    // Protontricks gives protontricks-launch --appid ID EXECUTABLE; a Wine launch runs its wine
    // binary with the executable as the sole argument.
    if (const auto* p = std::get_if<Protontricks>(&how))
        return {std::string(PROTONTRICKS), {"--appid", std::to_string(p->app_id), path_text(executable)}};
    const auto& w = std::get<Wine>(how);
    return {path_text(w.wine), {path_text(executable)}};
}

// Scans line by line, trimming blanks and a CR, and takes the first quoted string after a leading
// "path" key. Escapes are not undone, so a doubled backslash stays doubled. A line "path"
// "/mnt/games" gives /mnt/games.
std::vector<std::filesystem::path> library_paths(std::string_view vdf) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    constexpr std::string_view key = "\"path\"";
    std::vector<std::filesystem::path> out;
    while (!vdf.empty()) {
        const auto nl = vdf.find('\n');
        std::string_view line = vdf.substr(0, nl);
        vdf = nl == std::string_view::npos ? std::string_view{} : vdf.substr(nl + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto first = line.find_first_not_of(blank);
        if (first == std::string_view::npos) continue;
        line = line.substr(first, line.find_last_not_of(blank) - first + 1);
        if (!line.starts_with(key)) continue;
        const std::string_view rest = line.substr(key.size());
        const auto open = rest.find('"');
        if (open == std::string_view::npos) continue;
        const auto close = rest.find('"', open + 1);
        if (close == std::string_view::npos) continue;
        out.emplace_back(std::string(rest.substr(open + 1, close - open - 1)));
    }
    return out;
}

}  // namespace mirrorlet::launch
