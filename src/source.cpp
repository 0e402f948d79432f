/*
 * Starts the telemetry thread and runs its loop. spawn gives each unset hook in Outside its real
 * default, seeds the shared state's LAN wish from the settings under its lock, then hands a Thread
 * body to a detached named thread and returns the shared state at once. Thread::run builds one
 * Analysis, then each round either feeds a demo sample or polls the game's source, creating it on
 * demand and dropping it when a poll fails or it reports being replaced. Rounds go on until the
 * shared state reports ended.
 */
#include "src/source.hpp"

#include <thread>

#include <fmt/format.h>

#include "core/broadcast/shm.hpp"
#include "core/games/assetto_corsa/paths.hpp"
#include "core/games/registry.hpp"
#include "src/crashed.hpp"
#include "src/demo.hpp"
#include "src/note.hpp"

namespace kerbwright::source {
namespace {

namespace games = ac_core::games;
using ac_core::config::AppConfig;

// A settings file that fails to load falls back to defaults rather than stopping the thread.
AppConfig load_config(const std::filesystem::path& dir) {
    auto loaded = AppConfig::load(dir);
    return loaded ? std::move(loaded).value() : AppConfig::defaults();
}

// Only empty hooks get a default, so a caller can replace any one of them alone.
void fill_defaults(Outside& o) {
    if (!o.make_source)
        o.make_source = [](std::string_view game) {
            return games::registry::make_source(games::registry::resolve(game));
        };
    if (!o.pause) o.pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(16)); };
    if (!o.ac_root)
        o.ac_root = [](const AppConfig& c) {
            std::optional<std::filesystem::path> configured;
            if (!c.ac_install_path.empty()) configured = c.ac_install_path;
            return games::assetto_corsa::paths::ac_install_root(configured);
        };
}

struct Thread {
    std::string game;
    bool demo;
    Outside outside;
    std::shared_ptr<state::State> shared;
    AppConfig config;
    std::filesystem::path dir;

    void run();
    void clear(state::Analysis& analysis);
};

// Used when a round has no usable sample: clears the shown reading and advice and drops the held
// recommendations, so stale advice does not linger; does nothing once the state has ended.
void Thread::clear(state::Analysis& analysis) {
    auto lock = shared->lock();
    if (shared->ended()) return;
    shared->inner().reading.reset();
    shared->inner().advice.clear();
    analysis.forget_advice();
}

void Thread::run() {
    auto& o = outside;
    state::Setup setup;
    setup.game = game;
    setup.config = config;
    setup.demo = demo;
    setup.app_dir = dir;
    setup.ac_root = o.ac_root(config);
    setup.broadcaster = ac_core::broadcast::shm::open_broadcaster(o.frame_dir);
    const auto& entry = games::registry::resolve(game);
    std::optional<std::filesystem::path> configured;
    if (!config.ac_install_path.empty()) configured = config.ac_install_path;
    if (const auto* supported = entry.supported(); supported && supported->catalogue)
        setup.cars = supported->catalogue(configured);
    setup.rules = o.rules;
    setup.now = o.now;
    state::Analysis analysis(std::move(setup));
    const auto started = o.now();

    games::SourcePtr source;
    while (!shared->ended()) {
        if (demo) {
            auto r = demo::reading(demo::elapsed_seconds(started, o.now()), game);
            analysis.accept(*shared, r);
            o.repaint();
        } else {
            if (!source) {
                auto made = o.make_source(game);
                // A failed or empty result leaves source unset, and the next round tries again.
                if (made && made.value()) source = std::move(made).value();
            }
            std::optional<games::reading::Reading> r;
            if (source) {
                r = source->poll();
                // A failed poll or a replaced source drops it, so a fresh one is made on the next
                // round.
                if (!r || source->replaced()) source.reset();
            }
            // A sample naming neither a car nor an engine limit is handled as no sample.
            if (r && counts(*r)) {
                analysis.accept(*shared, *r);
                o.repaint();
            } else {
                clear(analysis);
            }
        }
        if (o.after_round) o.after_round(analysis);
        o.pause();
    }
}

}  // namespace

bool counts(const ac_core::games::reading::Reading& r) {
    // A model that is blank after trimming counts only when max_rpm is above 0.
    return !games::trim_white(r.fixed.car_model).empty() || r.fixed.max_rpm > 0;
}

std::shared_ptr<state::State> spawn(std::string game, bool demo, Outside outside) {
    fill_defaults(outside);
    auto dir = outside.app_dir();
    auto shared = std::make_shared<state::State>();
    {
        auto config = load_config(dir);
        auto lock = shared->lock();
        shared->inner().lan_wish = ac_core::lan::LanWish::from_config(config);
    }
    // The lambda below holds this shared pointer, so the body outlives spawn's return.
    auto body = std::make_shared<Thread>(Thread{std::move(game), demo, std::move(outside), shared, load_config(dir), dir});
    try {
        // Nothing joins the detached thread; it stops by seeing the shared state ended.
        crashed::spawn(demo ? "demo" : "telemetry", [body] { body->run(); }).detach();
    } catch (const std::system_error& e) {
        note::write(true, fmt::format("Telemetry could not start: {}. Nothing will arrive from the game until this "
                                      "copy is restarted.",
                                      e.what()));
    }
    return shared;
}

}  // namespace kerbwright::source
