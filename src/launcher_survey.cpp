/*
 * Works out what the launcher shows about this machine and the game: the game id it offers, how
 * many car and track folders an install root holds, how many records are saved, and whether a
 * supported game process runs. survey() builds its Survey once per process in a function-local
 * static, so later calls return the same counts even if content changes on disk. game_is_up()
 * shares one GameIsUp among all callers, and its mutex lets several threads read the held answer.
 */
#include <system_error>

#include "core/games/assetto_corsa/paths.hpp"
#include "core/config.hpp"
#include "core/records.hpp"
#include "core/util/unicode.hpp"
#include "src/launcher.hpp"

namespace kerbwright::launcher {

namespace fs = std::filesystem;

std::string offered(std::string_view id) {
    return id == "assetto_corsa_competizione" ? std::string(id) : std::string("assetto_corsa");
}

const ac_core::games::Game& shown_game(std::string_view id) { return ac_core::games::registry::resolve(id); }

// A folder counts when at least one entry inside it is named other than "ui": cars/x holding only
// "ui" adds nothing, cars/y holding "ui" and "data" adds one. A kind folder that cannot be opened
// gives 0, and unreadable subfolders and plain files are skipped.
std::uint64_t count(const fs::path& root, std::string_view kind) {
    std::error_code ec;
    fs::directory_iterator it(root / "content" / kind, ec);
    if (ec) return 0;
    std::uint64_t n = 0;
    for (const fs::directory_entry& entry : it) {
        std::error_code e;
        if (!entry.is_directory(e)) continue;
        fs::directory_iterator inner(entry.path(), e);
        if (e) continue;
        for (const fs::directory_entry& child : inner) {
            if (ac_core::unicode::replace_invalid(child.path().filename().string()) != "ui") {
                ++n;
                // Stop at the first such entry so each folder adds at most one.
                break;
            }
        }
    }
    return n;
}

Survey take_survey(const std::optional<fs::path>& root, const fs::path& program_dir) {
    Survey s;
    s.root = root;
    // Records are counted even without an install root; cars and tracks then stay 0.
    ac_core::records::RecordManager records(program_dir);
    records.load();
    s.records = records.count();
    if (root) {
        s.cars = count(*root, "cars");
        s.tracks = count(*root, "tracks");
    }
    return s;
}

const Survey& survey() {
    static const Survey held = take_survey(ac_core::games::assetto_corsa::paths::ac_install_root(std::nullopt),
                                           ac_core::config::app_dir());
    return held;
}

bool GameIsUp::get(Clock::time_point now, const std::function<bool()>& ask) {
    std::lock_guard lock(mutex_);
    // A held answer is reused for under a second, and also when `now` lies before it: held at 10.0
    // s, a call at 10.4 s returns it, one at 11.0 s asks again.
    if (held_ && (now < held_->first || now - held_->first < std::chrono::seconds(1))) return held_->second;
    // `ask` runs under the lock, so concurrent callers wait for one answer instead of asking
    // twice.
    held_.emplace(now, ask());
    return held_->second;
}

bool game_is_up() {
    static GameIsUp held;
    return held.get(GameIsUp::Clock::now(), [] { return ac_core::games::registry::detect_running() != nullptr; });
}

}  // namespace kerbwright::launcher
