/*
 * Reads the command-line flags and moves saved-lap JSON files from older folders into the
 * program's directory. Flags are matched by exact equality and combined with |=, so repeated
 * arguments do no harm and unknown ones are ignored. Moving never overwrites: a name already
 * present in the target, even as a dangling link, stays in its old folder.
 */
#include "src/app/start.hpp"

#include <system_error>

#include <fmt/format.h>

#include "src/note.hpp"

namespace kerbwright::app {

namespace fs = std::filesystem;

Flags Flags::read(std::span<const char* const> args) {
    Flags f;
    for (const char* a : args) {
        // Null entries in the span are skipped.
        if (!a) continue;
        std::string_view arg = a;
        f.version |= arg == "--version" || arg == "-V";
        f.crash_on_purpose |= arg == "--crash-on-purpose";
        f.demo |= arg == "--demo";
        f.framed |= arg == "--framed";
        f.windowed |= arg == "--windowed";
    }
    return f;
}

std::vector<fs::path> saved_laps_candidates(const std::optional<fs::path>& executable) {
    std::vector<fs::path> out{fs::path("saved_laps")};
    if (executable && executable->has_parent_path()) out.push_back(executable->parent_path() / "saved_laps");
    return out;
}

namespace {

// Renames, or copies and removes across file systems; true when the file left its old place.
bool move_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    // When rename fails, for example across file systems, the file is copied and the original
    // removed; it counts as moved only when the removal succeeds.
    if (!fs::copy_file(from, to, ec) || ec) return false;
    return fs::remove(from, ec) && !ec;
}

}  // namespace

std::size_t move_saved_laps(const std::vector<fs::path>& candidates, const fs::path& target) {
    std::size_t moved = 0;
    for (const fs::path& folder : candidates) {
        std::error_code ec;
        // The target itself is skipped, so files are never moved onto themselves.
        if (folder == target || !fs::is_directory(folder, ec)) continue;
        fs::directory_iterator it(folder, ec);
        if (ec) continue;
        // increment(ec) is used instead of ++, so a read error ends this folder's loop rather than
        // throwing.
        for (auto entry = fs::begin(it); entry != fs::end(it); entry.increment(ec)) {
            if (ec) break;
            const fs::path name = entry->path().filename();
            if (name.extension() != ".json") continue;
            std::error_code e;
            // symlink_status makes a dangling link in the target count as a taken name.
            if (fs::exists(fs::symlink_status(target / name, e))) continue;
            fs::create_directories(target, e);
            if (e) break;
            if (move_file(entry->path(), target / name)) ++moved;
        }
    }
    if (moved > 0) note::write(false, fmt::format("Moved {} saved lap(s) into {}", moved, target.string()));
    return moved;
}

}  // namespace kerbwright::app
