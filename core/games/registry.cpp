/*
 * Builds the constant game table and the lookups over it. Each supported entry carries function
 * pointers: make_ac and make_acc box a game's source behind SourcePtr, the reachability and
 * catalogue functions forward to each game's own code, and AC_SETUPS gathers the Assetto Corsa
 * setup-file functions. The registry functions search the table by identifier, fall back to its
 * first entry, detect a running game from process names and page reachability, and step between
 * supported entries.
 */
#include "core/games/registry.hpp"

#include <vector>

#include "core/games/assetto_corsa/source.hpp"
#include "core/games/assetto_corsa_competizione/paths.hpp"
#include "core/games/assetto_corsa_competizione/source.hpp"
#include "core/games/setup_files.hpp"
#include "core/process.hpp"

namespace ac_core::games {
namespace {

// simulator.exe is in both lists; when only it runs, detect_running goes by table order, so
// Assetto Corsa is tried first and wins if its pages are reachable.
constexpr std::string_view AC_PROCESSES[] = {"acs.exe", "simulator.exe"};
constexpr std::string_view ACC_PROCESSES[] = {"AC2-Win64-Shipping.exe", "acc.exe", "simulator.exe"};

// The factory's Result is unwrapped and its value moved into a heap object of the same type; an
// error passes through unchanged.
template <class Make>
Result<SourcePtr> boxed(Make make, std::string_view dir) {
    auto src = make(dir);
    if (!src) return src.error();
    using T = std::decay_t<decltype(src.value())>;
    return SourcePtr(std::make_unique<T>(std::move(src).value()));
}

Result<SourcePtr> make_ac(std::string_view dir) {
    return boxed([](std::string_view d) { return assetto_corsa::make_source(d); }, dir);
}
Result<SourcePtr> make_acc(std::string_view dir) {
    return boxed([](std::string_view d) { return assetto_corsa_competizione::make_source(d); }, dir);
}
bool ac_reachable(std::string_view dir) { return assetto_corsa::telemetry_is_reachable(dir); }
bool acc_reachable(std::string_view dir) {
    return assetto_corsa_competizione::telemetry_is_reachable(dir);
}

std::vector<catalogue::CarSpecs> ac_catalogue(const std::optional<std::filesystem::path>& folder) {
    return catalogue::build(folder);
}

namespace ac_setups = assetto_corsa::setups;
// These wrappers give the setups functions the exact signatures of the SetupOps function-pointer
// slots.
std::vector<setup_manager::CarSetup> ac_scan(std::string_view car, std::string_view track,
                                             const std::optional<std::filesystem::path>& documents) {
    return ac_setups::scan_folders(car, track, documents);
}
std::optional<std::filesystem::path> ac_setups_root(const std::optional<std::filesystem::path>& documents) {
    return ac_setups::setups_root(documents);
}

// Only Assetto Corsa has SetupOps; the Competizione entry holds nullopt.
constexpr SetupOps AC_SETUPS{ac_scan, ac_setups_root, ac_setups::file_name, ac_setups::generate_ini_content};

}  // namespace

// Constant-initialised, so every thread and every static may read it at any time.
constinit const std::array<Game, 6> GAMES{{
    {assetto_corsa::ID, "Assetto Corsa", "Assetto Corsa",
     Supported{AC_PROCESSES, ac_reachable, make_ac, ac_catalogue, AC_SETUPS, 244210,
               assetto_corsa::CAPABILITIES}},
    {assetto_corsa_competizione::ID, "Assetto Corsa Competizione", "Competizione",
     Supported{ACC_PROCESSES, acc_reachable, make_acc, assetto_corsa_competizione::paths::scan_cars,
               std::nullopt, 805550,
               assetto_corsa_competizione::CAPABILITIES}},
    {"assetto_corsa_evo", "Assetto Corsa EVO", "AC EVO",
     Planned{"Still in early access, and its telemetry surface is not settled. Nothing here should "
             "be written down until a capture from a released build says what it publishes."}},
    {"iracing", "iRacing", "iRacing",
     Planned{"Publishes through a memory-mapped file of its own with a header and a session "
             "string, not three fixed pages — the first game that will not fit the shape Assetto "
             "Corsa suggested. Its setups are stored in a format this program cannot read, so "
             "that capability stays false."}},
    {"rfactor2", "rFactor 2", "rFactor 2",
     Planned{"Telemetry needs a shared-memory plugin the driver installs into the game, so \"the "
             "game is running\" and \"the game can be read\" come apart further than under "
             "Proton — the launcher has to be able to say which one is missing."}},
    {"le_mans_ultimate", "Le Mans Ultimate", "Le Mans",
     Planned{"Built on rFactor 2's engine and read the same way, so it follows that one rather "
             "than standing on its own."}},
}};

}  // namespace ac_core::games

namespace ac_core::games::registry {

bool running_process(std::string_view name) { return process::is_process_running(name); }

const Game* by_id(std::string_view id) {
    for (const auto& g : GAMES)
        if (g.id == id) return &g;
    return nullptr;
}

// A planned or unknown identifier resolves to GAMES.front(): "iracing" is found by by_id but has
// no Supported, so Assetto Corsa is returned.
const Game& resolve(std::string_view id) {
    const Game* g = by_id(id);
    return g && g->supported() ? *g : GAMES.front();
}

const Game* detect_running(const ProcessProbe& probe, std::string_view page_dir) {
    for (const auto& g : GAMES) {
        const Supported* s = g.supported();
        if (!s) continue;
        bool runs = false;
        // The assignment in the condition stops at the first executable found running.
        for (auto name : s->processes)
            if ((runs = probe(name))) break;
        // A game that runs but whose pages cannot be reached is passed over, and later entries are
        // still tried.
        if (runs && s->telemetry_is_reachable(page_dir)) return &g;
    }
    return nullptr;
}

const Game& next_to(std::string_view id, bool forward) {
    std::vector<const Game*> supported;
    for (const auto& g : GAMES)
        if (g.supported()) supported.push_back(&g);
    const Game& current = resolve(id);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < supported.size(); ++i)
        if (supported[i]->id == current.id) pos = i;
    // Stepping back adds size - 1 instead of subtracting 1, so the unsigned index never goes below
    // zero: with two supported games, back from index 0 gives (0 + 1) % 2 = 1. The current game
    // comes from resolve, so an unknown identifier starts from the first entry.
    std::size_t step = forward ? 1 : supported.size() - 1;
    return *supported[(pos + step) % supported.size()];
}

Result<SourcePtr> make_source(const Game& game, std::string_view page_dir) {
    // Going through resolve means a planned game gets the first entry's source; supported() is not
    // null here, since resolve returns a supported entry or the first one, which is supported.
    return resolve(game.id).supported()->make_source(page_dir);
}

}  // namespace ac_core::games::registry
