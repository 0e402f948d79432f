/*
 * Entry point: reads the flags, prints the version line and exits when asked, otherwise arms the
 * crash watcher and sends a pending crash report if allowed. It then notes the program's path for
 * updating, moves old saved laps into the program directory, refreshes the desktop entry and runs
 * the window until it closes. Afterwards it tries to restart into an installed update, and returns
 * 1 only when the run itself failed.
 */
#include <cstdio>

#include "core/config.hpp"
#include "core/version.hpp"
#include "src/app/runner.hpp"
#include "src/app/start.hpp"
#include "src/crashed.hpp"
#include "src/desktop.hpp"
#include "src/icon.hpp"
#include "src/report/report.hpp"
#include "src/update/install.hpp"

using namespace kerbwright;

int main(int argc, char** argv) {
    const app::Flags flags = app::Flags::read({argv, static_cast<std::size_t>(argc)});
    if (flags.version) {
        std::puts(ac_core::version_line().c_str());
        return 0;
    }
    crashed::watch();
    crashed::send_if_allowed(report::crash_post());
    // The watcher is armed before a deliberate crash can be triggered, so that crash goes through
    // it.
    if (flags.crash_on_purpose) crashed::on_purpose();

    // Taken before the window opens: an update replaces the file at this path.
    update::program_at_start();
    const auto executable = ac_core::current_executable();
    app::move_saved_laps(app::saved_laps_candidates(executable), ac_core::config::app_dir() / "saved_laps");
    desktop::refresh(ac_core::process_environment(), executable);

    app::Options options;
    // Maximized unless windowed is asked for; window decorations only when framed.
    options.maximized = !flags.windowed;
    options.decorated = flags.framed;
    options.icon = icon::icon();
    // Copied into locals so the lambda captures two bools by value.
    const bool demo = flags.demo, framed = flags.framed;
    auto ran = app::run(options, [demo, framed](app::Window& window, const widgets::Fonts& fonts,
                                                std::function<void()> repaint) {
        app::Surroundings around;
        around.repaint = std::move(repaint);
        around.open_link = app::open_link;
        return app::App::create(window, &fonts, demo, framed, std::move(around));
    });
    // The restart is tried whether or not the run succeeded; its failure is only printed and does
    // not change the exit code.
    if (auto restarted = update::restart_if_updated(); !restarted)
        std::fprintf(stderr, "kerbwright: the update is installed but it could not be restarted: %s\n",
                     restarted.message().c_str());
    if (!ran) {
        std::fprintf(stderr, "Error: %s\n", ran.message().c_str());
        return 1;
    }
    return 0;
}
