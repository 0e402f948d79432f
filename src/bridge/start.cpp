/*
 * Turns a press of START into a running mirror. start_mirror finds the bridge executable beside
 * this program, asks how_to_start for the invocation that suits the game's Steam id, and starts it
 * through linux::Bridge::start. Any failure leaves the current mirror in place and puts a sentence
 * into start_message. start_failure builds that sentence from the invocation and the system error
 * number.
 */
#include "src/bridge/start.hpp"

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "core/util/unicode.hpp"

namespace kerbwright::bridge {

using ac_core::overlay::bridge::Invocation;
using ac_core::overlay::bridge::Route;

std::string start_failure(const Invocation& inv, int sys_errno) {
    const std::string program = ac_core::unicode::replace_invalid(inv.program);
    // ENOENT on the Protontricks route means neither launcher could be found, so the sentence
    // names both instead of only the missing program.
    if (sys_errno == ENOENT && inv.route == Route::Protontricks)
        return fmt::format(
            "neither Steam's own Proton nor {} could be found — one of them has to run the Windows "
            "bridge inside the game's Proton prefix",
            program);
    if (sys_errno == ENOENT) return fmt::format("{} is not there any more", program);
    return fmt::format("could not start {}: {}", program, std::generic_category().message(sys_errno));
}

void start_mirror(bool demo, std::uint32_t app_id, std::unique_ptr<linux::Bridge>& bridge,
                  std::optional<std::string>& start_message, const Surroundings& around) {
    // Demo mode leaves both `bridge` and `start_message` exactly as they were.
    if (demo) return;
    const auto executable = ac_core::overlay::bridge::installed_executable(around.executable);
    if (!executable) {
        start_message = fmt::format(
            "no {} was found beside this program — Settings · IN-GAME PANEL can fetch one",
            ac_core::overlay::bridge::EXECUTABLE_NAME);
        return;
    }
    const Invocation inv = ac_core::overlay::bridge::how_to_start(app_id, *executable, around.env);
    auto started = linux::Bridge::start(inv, around.env, around.bounds);
    if (!started) {
        start_message = start_failure(inv, started.error().sys_errno);
        return;
    }
    bridge = std::move(started.value());  // the earlier mirror, if any, is stopped here
    start_message.reset();
}

}  // namespace kerbwright::bridge
