/*
 * Finds the helper executable to start and works out the program, arguments, environment and
 * working folder for starting it. candidates lists spots beside the running program and in build
 * output folders under its path and up to three of its ancestors. installed_executable keeps the
 * distinct existing files and prefers one whose embedded version matches CORE_VERSION.
 * how_to_start picks a program set through the environment, a direct wine run inside the app's
 * prefix, or a Protontricks launch. dressed then adds the arguments and environment shared by
 * every route.
 */
#include "core/overlay/bridge.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "core/util/unicode.hpp"
#include "core/version.hpp"
#include "mirrorlet/page.hpp"
#include "mirrorlet/version.hpp"

namespace ac_core::overlay::bridge {

namespace fs = std::filesystem;
using mirrorlet::launch::Launch;
using mirrorlet::launch::path_text;

namespace {

// Joined to each base in candidates in this order: release before debug, each with and without a
// target folder.
constexpr const char* BUILD_FOLDERS[] = {
    "x86_64-pc-windows-gnu/release", "target/x86_64-pc-windows-gnu/release",
    "x86_64-pc-windows-gnu/debug", "target/x86_64-pc-windows-gnu/debug"};

constexpr const char* STEAM_ROOTS[] = {
    ".steam/steam",
    ".steam/root",
    ".local/share/Steam",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    ".var/app/com.valvesoftware.Steam/data/Steam",
    "snap/steam/common/.local/share/Steam",
};

std::optional<std::string> read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    // A file that opens but fails mid-read gives nullopt, while an empty file gives an empty
    // string.
    if (in.bad()) return std::nullopt;
    return std::move(s).str();
}

// Lexical only: "x/./y" matches "x/y", but symlinks are not resolved.
bool same_path(const fs::path& a, const fs::path& b) {
    return a.lexically_normal() == b.lexically_normal();
}

// Drops only neighbours that match and keeps the first of each run, so [x/./y, x/y, z, x/y]
// becomes [x/./y, z, x/y].
void merge_adjacent(std::vector<fs::path>& list) {
    std::vector<fs::path> out;
    for (auto& p : list)
        if (out.empty() || !same_path(out.back(), p)) out.push_back(std::move(p));
    list = std::move(out);
}

// Splits on \n and strips one trailing \r. A final newline adds no empty line, and empty text
// gives no lines.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

// The Proton build's wine for prefix P, from the second line of P/../config_info.
std::optional<fs::path> proton_wine(const fs::path& prefix) {
    auto text = read_whole(prefix.parent_path() / "config_info");
    if (!text || !unicode::valid_utf8(*text)) return std::nullopt;
    const auto lines = split_lines(*text);
    if (lines.size() < 2) return std::nullopt;
    fs::path named(std::string(trimmed(lines[1])));
    // A trailing separator names the folder itself, as in ".../files/share/fonts/".
    if (!named.has_filename()) named = named.parent_path();
    if (!named.has_parent_path() || !named.parent_path().has_parent_path()) return std::nullopt;
    // For a second line of "/x/files/share/fonts/", named becomes "/x/files/share/fonts" and wine
    // becomes "/x/files/bin/wine".
    const fs::path wine = named.parent_path().parent_path() / "bin" / "wine";
    std::error_code ec;
    if (!fs::is_regular_file(wine, ec)) return std::nullopt;
    return wine;
}

}  // namespace

std::vector<fs::path> candidates(const std::optional<fs::path>& executable) {
    std::vector<fs::path> out;
    if (!executable) return out;
    if (executable->has_parent_path()) {
        const auto e = executable->parent_path();
        out.push_back(e / EXECUTABLE_NAME);
        out.push_back(e / "Linux" / EXECUTABLE_NAME);
    }
    fs::path a = *executable;
    for (int level = 0; level < 4; ++level) {
        for (const char* folder : BUILD_FOLDERS) out.push_back(a / folder / EXECUTABLE_NAME);
        // Stops at a root, or at a relative path with no parent, where climbing further would
        // repeat the same base.
        if (!a.has_parent_path() || a.parent_path() == a) break;
        a = a.parent_path();
    }
    return out;
}

std::optional<fs::path> installed_executable(const std::optional<fs::path>& executable) {
    std::vector<fs::path> found;
    std::set<fs::path> seen;
    for (const auto& c : candidates(executable)) {
        std::error_code ec;
        if (!fs::is_regular_file(c, ec)) continue;
        // The canonical path merges copies reached through symlinks or "..", falling back to the
        // plain path when it cannot be resolved.
        auto key = fs::canonical(c, ec);
        if (ec) key = c;
        if (seen.insert(key).second) found.push_back(c);
    }
    for (const auto& f : found) {
        auto bytes = read_whole(f);
        // Each file is read whole. The first in candidate order whose embedded version equals
        // CORE_VERSION wins; otherwise the first found is returned.
        if (bytes && mirrorlet::version_in_binary(*bytes) == std::string(CORE_VERSION)) return f;
    }
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::optional<fs::path> installed_executable() { return installed_executable(current_executable()); }

std::vector<fs::path> steam_roots(const EnvLookup& env) {
    std::vector<fs::path> roots;
    auto home = env("HOME");
    // Without HOME there are no roots, so how_to_start can only reach the override or the
    // Protontricks launch.
    if (!home) return roots;
    for (const char* r : STEAM_ROOTS) roots.push_back(fs::path(*home) / r);
    merge_adjacent(roots);
    return roots;
}

Invocation dressed(const Launch& launch, std::string program, const fs::path& executable, Route route) {
    Invocation inv;
    inv.program = std::move(program);
    // Starts from the launch's own arguments for the executable, then appends a --page pair per
    // page and the fixed tail.
    inv.args = launch.command(executable).second;
    for (const auto& page : mirrorlet::page::pages()) {
        inv.args.push_back("--page");
        inv.args.push_back(page.as_arg());
    }
    inv.args.insert(inv.args.end(), {"--heartbeat", "acpmf_physics", "--quiet"});
    inv.env = {{"DBUS_FATAL_WARNINGS", "0"}, {"WINEDLLOVERRIDES", "winebus.sys=d"}};
    // Only the wine route sets WINEPREFIX; the other routes carry just the two shared variables.
    if (const auto* wine = std::get_if<mirrorlet::launch::Wine>(&launch.how))
        inv.env.emplace_back("WINEPREFIX", path_text(wine->prefix));
    if (executable.has_parent_path()) inv.cwd = executable.parent_path();
    inv.route = route;
    return inv;
}

Invocation how_to_start(std::uint32_t app_id, const fs::path& executable, const EnvLookup& env) {
    using mirrorlet::launch::Protontricks;
    // An override must be non-empty valid UTF-8. It replaces the program but keeps the
    // Protontricks arguments.
    if (auto program = env(std::string(PROTON_OVERRIDE));
        program && !program->empty() && unicode::valid_utf8(*program))
        return dressed(Launch{Protontricks{app_id}}, *program, executable, Route::Override);

    // Each root is followed by the library folders its libraryfolders.vdf lists, when that file is
    // readable and valid UTF-8.
    std::vector<fs::path> libraries;
    for (const auto& root : steam_roots(env)) {
        libraries.push_back(root);
        if (auto vdf = read_whole(root / "steamapps" / "libraryfolders.vdf"); vdf && unicode::valid_utf8(*vdf))
            for (auto& lib : mirrorlet::launch::library_paths(*vdf)) libraries.push_back(std::move(lib));
    }
    merge_adjacent(libraries);

    Launch launch{Protontricks{app_id}};
    Route route = Route::Protontricks;
    for (const auto& lib : libraries) {
        const auto prefix = lib / "steamapps" / "compatdata" / std::to_string(app_id) / "pfx";
        std::error_code ec;
        if (!fs::is_directory(prefix, ec)) continue;
        if (auto wine = proton_wine(prefix)) {
            launch = Launch{mirrorlet::launch::Wine{*wine, prefix}};
            route = Route::Wine;
        }
        break;  // the first prefix decides, whether or not its Proton build is there
    }
    // The program is the first part of the launch's command; dressed takes the arguments from the
    // second part.
    auto program = launch.command(executable).first;
    return dressed(launch, std::move(program), executable, route);
}

Invocation how_to_start(std::uint32_t app_id, const fs::path& executable) {
    return how_to_start(app_id, executable, process_environment());
}

}  // namespace ac_core::overlay::bridge
