/*
 * Finds Steam library folders below the home directory, the Documents folder inside a game's
 * Proton prefix, and the XDG Documents folder. libraries keeps each candidate root that exists. It
 * then appends the folders each root's steamapps/libraryfolders.vdf lists and drops repeats by
 * path components. proton_documents_dir walks that list, and host_documents_dir reads
 * user-dirs.dirs. Each of them takes home and XDG_CONFIG_HOME from a HostEnv and reads the
 * filesystem on every call.
 */
#include "core/steam.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "core/util/read_file.hpp"

namespace ac_core::steam {

namespace {

// Each is joined to the home directory and probed in this order. Of two that name the same
// components the earlier stays, so this order also orders the result.
constexpr std::array STEAM_ROOTS{
    ".steam/steam",
    ".steam/root",
    ".local/share/Steam",
    ".var/app/com.valvesoftware.Steam/.local/share/Steam",
    ".var/app/com.valvesoftware.Steam/data/Steam",
    "snap/steam/common/.local/share/Steam",
};

// The error_code overload turns a failure such as a denied permission into false instead of an
// exception.
bool path_exists(const Path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

std::string_view trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\v\f";
    auto first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(space);
    return s.substr(first, last - first + 1);
}

// The component list that decides whether two paths are the same.
std::string identity(const Path& p) {
    // Each kept component ends with a NUL byte, which no path name contains, so the components
    // "ab","c" and "a","bc" give different keys. Example: "/a//./b/" iterates as "/", "a", ".",
    // "b" and an empty name, and its key holds only "/", "a" and "b".
    std::string key;
    bool first = true;
    for (const auto& part : p) {
        const std::string& s = part.native();
        // Only a "." that opens a relative path is kept, so "./a" and "a" stay distinct while
        // "a/./b" matches "a/b".
        bool leading_dot = first && s == "." && !p.has_root_directory();
        first = false;
        if (s.empty() || (s == "." && !leading_dot)) continue;
        key += s;
        key.push_back('\0');
    }
    return key;
}

// An empty or relative XDG_CONFIG_HOME falls back to home/.config.
Path config_dir(const HostEnv& env) {
    if (!env.xdg_config_home.empty() && env.xdg_config_home.front() == '/')
        return Path(env.xdg_config_home);
    return env.home / ".config";
}

// The value of XDG_DOCUMENTS_DIR="…" when it is absolute or starts at $HOME.
std::optional<Path> documents_entry(std::string_view line, const Path& home) {
    // Example: XDG_DOCUMENTS_DIR = "$HOME/Docs" passes the key, '=' and quote checks, unquotes to
    // $HOME/Docs and returns home/Docs. Comment lines fail the key test.
    line = trim(line);
    constexpr std::string_view key = "XDG_DOCUMENTS_DIR";
    if (!line.starts_with(key)) return std::nullopt;
    line = trim(line.substr(key.size()));
    if (!line.starts_with('=')) return std::nullopt;
    line = trim(line.substr(1));
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return std::nullopt;
    std::string value;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        // A backslash is dropped and the next character kept as is, except a backslash right
        // before the closing quote.
        if (line[i] == '\\' && i + 2 < line.size()) ++i;
        value.push_back(line[i]);
    }
    constexpr std::string_view home_var = "$HOME";
    if (value.starts_with('/')) return Path(value);
    // A bare $HOME gives home itself. Forms such as "$HOMEX", and any other relative value, give
    // nothing.
    if (value.starts_with(home_var)) {
        std::string_view rest = std::string_view(value).substr(home_var.size());
        if (rest.empty()) return home;
        if (rest.front() == '/') return home / rest.substr(1);
    }
    return std::nullopt;
}

}  // namespace

HostEnv HostEnv::from(const config::HostEnv& env) {
    // An absent lookup function and an unset variable both read as an empty string. The
    // password-database home is tried only when HOME comes back empty.
    auto var = [&](std::string_view name) {
        return env.var ? env.var(name).value_or(std::string()) : std::string();
    };
    HostEnv host;
    std::string home = var("HOME");
    if (home.empty() && env.passwd_home) home = env.passwd_home().value_or(std::string());
    host.home = home;
    host.xdg_config_home = var("XDG_CONFIG_HOME");
    return host;
}

// Goes line by line, dropping a trailing \r. From each trimmed line that starts with "path" it
// takes the text between the next two quotes and collapses each doubled backslash to one, so
// "path" "x\\y" gives x\y. Lines with any other key are skipped.
std::vector<Path> parse_library_folders(std::string_view text) {
    std::vector<Path> folders;
    constexpr std::string_view key = "\"path\"";
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trim(line);
        if (!line.starts_with(key)) continue;
        std::string_view rest = line.substr(key.size());
        auto open = rest.find('"');
        if (open == std::string_view::npos) continue;
        rest = rest.substr(open + 1);
        std::string_view raw = rest.substr(0, rest.find('"'));
        std::string value;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            value.push_back(raw[i]);
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') ++i;
        }
        folders.emplace_back(std::move(value));
    }
    return folders;
}

// std::set::insert reports false for a key already seen, so the first occurrence of each path
// survives.
std::vector<Path> dedup_keeping_order(const std::vector<Path>& paths) {
    std::vector<Path> kept;
    std::set<std::string> seen;
    for (const auto& p : paths)
        if (seen.insert(identity(p)).second) kept.push_back(p);
    return kept;
}

std::vector<Path> libraries(const HostEnv& env) {
    // With an empty home each root would be a relative path resolved against the working
    // directory, so nothing is probed.
    if (env.home.empty()) return {};
    std::vector<Path> roots;
    for (const char* root : STEAM_ROOTS)
        if (Path p = env.home / root; path_exists(p)) roots.push_back(std::move(p));

    std::vector<Path> found;
    // Each root comes before the folders its file lists. The final pass drops any listed folder
    // equal to an earlier root or folder.
    for (const auto& root : dedup_keeping_order(roots)) {
        found.push_back(root);
        auto text = read_file_utf8(root / "steamapps" / "libraryfolders.vdf");
        // A missing or non-UTF-8 file only skips that root's list; the root itself stays.
        if (!text) continue;
        for (auto& folder : parse_library_folders(*text)) found.push_back(std::move(folder));
    }
    return dedup_keeping_order(found);
}

std::vector<Path> libraries() { return libraries(HostEnv::current()); }

std::optional<Path> proton_documents_dir(std::string_view app_id, const HostEnv& env) {
    // The id becomes a path component, so only a plain number is looked up.
    if (app_id.empty() ||
        !std::all_of(app_id.begin(), app_id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // The first library, in the order libraries gives, whose prefix has the folder wins.
    for (const auto& library : libraries(env)) {
        Path docs = library / "steamapps" / "compatdata" / app_id / "pfx" / "drive_c" / "users" /
                    "steamuser" / "Documents";
        if (path_exists(docs)) return docs;
    }
    return std::nullopt;
}

std::optional<Path> proton_documents_dir(std::string_view app_id) {
    return proton_documents_dir(app_id, HostEnv::current());
}

std::optional<Path> host_documents_dir(const HostEnv& env) {
    if (env.home.empty()) return std::nullopt;
    auto text = read_file_utf8(config_dir(env) / "user-dirs.dirs");
    if (!text) return std::nullopt;
    std::optional<Path> documents;
    std::string_view rest = *text;
    while (!rest.empty()) {
        auto end = rest.find('\n');
        // Like the shell that sources this file, the last assignment wins.
        if (auto entry = documents_entry(rest.substr(0, end), env.home)) documents = entry;
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    if (documents && path_exists(*documents)) return documents;
    return std::nullopt;
}

std::optional<Path> host_documents_dir() { return host_documents_dir(HostEnv::current()); }

}  // namespace ac_core::steam
