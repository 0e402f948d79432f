/*
 * Checks `start_mirror`, which launches the mirror executable through the runner that
 * AC_PROTON_PATH names. `MirrorHome` builds a temporary home with a game prefix, a program folder
 * and a shell-script runner. The runner records its arguments, working folder and environment into
 * `shm`, then publishes a mirrorlet.info file. `status()` reads that file to tell when the bridge
 * is running. Dropping the `Bridge` is what asks the runner to end. The tests check how long that
 * takes, and that the process is reaped even when it ignores the request.
 */
#include "src/bridge/start.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include "mirrorlet/version.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::bridge {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ac_core::overlay::bridge::BridgeStatus;
using ac_core::overlay::bridge::Running;
using kwtest::read_text;
using kwtest::TempDir;
using kwtest::write_text;

// What the stand-in runner does once it has said where it is.
const std::string POLITE = R"(while read line; do
  if [ "$line" = exit ]; then echo told > "$SHM/told"; exit 0; fi
done
echo eof > "$SHM/told")";
// A megabyte on each stream before it says where it is: far more than a pipe holds.
const std::string NOISY = "head -c 1000000 /dev/zero | tr '\\0' x\nhead -c 1000000 /dev/zero >&2\n";
// The runner ignores SIGTERM and loops forever, so only a stronger signal can end it once the
// bridge gives up waiting.
const std::string STUBBORN = "trap '' TERM\nwhile :; do sleep 0.05; done";

// A home folder with the game's Proton prefix, a program folder holding the mirror executable and
// a stand-in runner that AC_PROTON_PATH names.
struct MirrorHome {
    // Every path below is derived from this temporary folder, so the fixture must be declared
    // first.
    TempDir home;
    // The folder name holds a space, a semicolon and a command substitution. The first test checks
    // that no "pwned" file appears anywhere. So this path must reach the runner as a literal
    // argument and working folder, never through a shell.
    fs::path program_dir = home / "opt/kw dir;$(touch pwned)";
    fs::path executable = program_dir / "kerbwright";
    fs::path mirror = program_dir / "mirrorlet.exe";
    // Receives the runner's records (args, cwd, env, told) and the mirrorlet.info file that
    // `status()` reads.
    fs::path shm = home / "shm";
    fs::path runner = home / "bin/runner";

    // The mirror file carries a version marker in its text. The prefix and its config_info sit
    // under the same numeric id that is later passed as `--appid`.
    MirrorHome() {
        write_text(executable, "");
        write_text(mirror, "MZ MIRRORLET-VERSION=0.5.1; stand-in");
        const auto prefix = home / ".local/share/Steam/steamapps/compatdata/244210/pfx";
        fs::create_directories(prefix / "drive_c/users/steamuser");
        write_text(prefix.parent_path() / "config_info", "8.0-5\n/nowhere/files/share/fonts/\n");
        fs::create_directories(shm);
    }

    // Builds the runner script. It writes each argument on its own line, starts a 3 s background
    // sleep that inherits the output, and runs `before`. Then it publishes the info file and runs
    // `behaviour`. The info is written to a temporary name and renamed, so `status()` never reads
    // a half-written file. A doubled brace is fmt's escape for a literal brace.
    void write_runner(const std::string& behaviour, const std::string& before = "",
                      fs::perms perms = fs::perms::owner_all) {
        write_text(runner, fmt::format(R"(#!/bin/sh
SHM='{}'
printf '%s\n' "$@" > "$SHM/args"
pwd > "$SHM/cwd"
printf '%s\n' "$WINEDLLOVERRIDES" > "$SHM/env"
sleep 3 &
{}
{{ echo "pid=$$"; echo format=1; echo version=0.4.0; echo page=AcTools.CSP.Limited.KWPL.v1:2484:owned; }} > "$SHM/info.tmp"
mv "$SHM/info.tmp" "$SHM/mirrorlet.info"
{}
)", shm.string(), before, behaviour));
        // The default owner_all lets the runner execute. A test that wants it unrunnable changes
        // these bits itself.
        fs::permissions(runner, perms);
    }

    // The environment holds only HOME, AC_PROTON_PATH and PATH. `extra` can override any of them,
    // even with an empty value.
    Surroundings around(std::map<std::string, std::string> extra = {}) const {
        std::map<std::string, std::string> vars{{"HOME", home.path().string()},
                                                {"AC_PROTON_PATH", runner.string()},
                                                {"PATH", "/usr/bin:/bin"}};
        for (auto& [k, v] : extra) vars[k] = v;
        Surroundings s;
        s.executable = executable;
        s.env = ac_core::fixed_environment(vars);
        // The test for a runner that ignores `exit` expects dropping to take at least 550 ms,
        // close to the sum of these two 300 ms bounds.
        s.bounds = {300ms, 300ms};
        return s;
    }

    BridgeStatus status() const {
        return ac_core::overlay::bridge::status(mirrorlet::MIRROR_VERSION, shm, std::chrono::system_clock::now());
    }
    // Polls `status()` every 10 ms until it reports Running or `bound` runs out.
    bool running_within(std::chrono::milliseconds bound) const {
        const auto until = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < until) {
            if (std::holds_alternative<Running>(status())) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

// Measures how long destroying the bridge takes, which covers telling the runner to exit and
// waiting for it.
std::chrono::milliseconds time_to_drop(std::unique_ptr<linux::Bridge>& bridge) {
    const auto t0 = std::chrono::steady_clock::now();
    bridge.reset();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
}

TEST(StartMirror, the_mirror_runs_with_its_argument_list_and_ends_on_exit) {
    MirrorHome setup;
    setup.write_runner(POLITE);
    std::unique_ptr<linux::Bridge> bridge;
    // The message starts out non-empty, so the test proves that a successful start clears it.
    std::optional<std::string> message = "an earlier failure";
    start_mirror(false, ASSETTO_CORSA_APP_ID, bridge, message, setup.around());
    ASSERT_TRUE(bridge) << message.value_or("");
    EXPECT_EQ(message, std::nullopt);
    ASSERT_TRUE(setup.running_within(5s));

    // The runner prints "$@" one per line. So this is the exact argument list: the app id, the
    // mirror path, five pages, the heartbeat page and `--quiet`.
    std::string want = fmt::format("--appid\n244210\n{}\n", setup.mirror.string());
    for (auto page : {"acpmf_physics:2048", "acpmf_graphics:2048", "acpmf_static:2048",
                      "acpmf_crewchief:15660", "AcTools.CSP.Limited.KWPL.v1:2484"})
        want += fmt::format("--page\n{}\n", page);
    want += "--heartbeat\nacpmf_physics\n--quiet\n";
    EXPECT_EQ(read_text(setup.shm / "args"), want);
    // The runner starts in the folder holding the executable, including the odd characters in its
    // name.
    EXPECT_EQ(read_text(setup.shm / "cwd"), setup.program_dir.string() + "\n");
    EXPECT_EQ(read_text(setup.shm / "env"), "winebus.sys=d\n");
    EXPECT_FALSE(bridge->ended());

    // The background child keeps the output open; dropping must not wait for it.
    EXPECT_LT(time_to_drop(bridge), 1000ms);
    // "told" means the runner read an `exit` line on its standard input before it ended.
    EXPECT_EQ(read_text(setup.shm / "told"), "told\n");
    EXPECT_FALSE(fs::exists(setup.program_dir / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

// The runner writes a megabyte to each stream before publishing its info. If the bridge did not
// drain both pipes, the runner would block and never reach Running.
TEST(StartMirror, a_mirror_writing_plenty_never_stalls_on_its_output) {
    MirrorHome setup;
    setup.write_runner(POLITE, NOISY);
    std::unique_ptr<linux::Bridge> bridge;
    std::optional<std::string> message;
    start_mirror(false, ASSETTO_CORSA_APP_ID, bridge, message, setup.around());
    ASSERT_TRUE(bridge) << message.value_or("");
    EXPECT_TRUE(setup.running_within(5s));
    // Only 8192 bytes of all that output are kept.
    EXPECT_EQ(bridge->output().size(), 8u * 1024u);
    bridge.reset();
    EXPECT_EQ(read_text(setup.shm / "told"), "told\n");
}

TEST(StartMirror, a_mirror_ignoring_exit_is_ended_after_the_bound) {
    MirrorHome setup;
    setup.write_runner(STUBBORN);
    std::unique_ptr<linux::Bridge> bridge;
    std::optional<std::string> message;
    start_mirror(false, ASSETTO_CORSA_APP_ID, bridge, message, setup.around());
    ASSERT_TRUE(bridge);
    ASSERT_TRUE(setup.running_within(5s));
    // The pid is taken before the drop, because the bridge is gone afterwards.
    const pid_t pid = bridge->pid();
    const auto took = time_to_drop(bridge);
    EXPECT_GE(took, 550ms);
    EXPECT_LT(took, 3000ms);
    // A process that has ended but not been reaped still answers `kill(pid, 0)`. So -1 here shows
    // it was both ended and reaped.
    EXPECT_EQ(::kill(pid, 0), -1);  // ended and reaped
}

// The cases share one setup and run in order. Each `arrange` recreates what the earlier cases
// removed or changed, starting with the mirror file deleted here.
TEST(StartMirror, every_failure_says_why_in_place) {
    MirrorHome setup;
    setup.write_runner(POLITE);
    fs::remove(setup.mirror);
    struct Case {
        std::string name;
        std::function<void(MirrorHome&)> arrange;
        std::map<std::string, std::string> env;
        std::string message;
    };
    const fs::path missing = setup.home / "bin/missing";
    const Case cases[] = {
        {"no mirror", [](MirrorHome&) {}, {},
         "no mirrorlet.exe was found beside this program — Settings · IN-GAME PANEL can fetch one"},
        {"runner gone", [](MirrorHome& s) { write_text(s.mirror, ""); }, {{"AC_PROTON_PATH", missing.string()}},
         missing.string() + " is not there any more"},
        {"no proton", [](MirrorHome& s) { write_text(s.mirror, ""); }, {{"AC_PROTON_PATH", ""}, {"PATH", "/nonexistent"}},
         "neither Steam's own Proton nor protontricks-launch could be found — one of them has to run the "
         "Windows bridge inside the game's Proton prefix"},
        {"not runnable",
         [](MirrorHome& s) {
             write_text(s.mirror, "");
             fs::permissions(s.runner, fs::perms::owner_read | fs::perms::owner_write);
         },
         {}, "could not start " + setup.runner.string() + ": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(setup);
        std::unique_ptr<linux::Bridge> bridge;
        std::optional<std::string> message;
        start_mirror(false, ASSETTO_CORSA_APP_ID, bridge, message, setup.around(c.env));
        EXPECT_FALSE(bridge);
        EXPECT_EQ(message, c.message);
    }
}

TEST(StartMirror, demo_mode_starts_nothing_and_says_nothing) {
    MirrorHome setup;
    setup.write_runner(POLITE);
    std::unique_ptr<linux::Bridge> bridge;
    std::optional<std::string> message;
    // With demo set to true, no runner is started, so no args file is ever written.
    start_mirror(true, ASSETTO_CORSA_APP_ID, bridge, message, setup.around());
    EXPECT_FALSE(bridge);
    EXPECT_EQ(message, std::nullopt);
    EXPECT_FALSE(fs::exists(setup.shm / "args"));
}

// A working folder that does not exist makes the start fail. `start_failure` reports that with the
// same words as a missing program.
TEST(StartFailure, a_missing_working_folder_counts_as_missing) {
    ac_core::overlay::bridge::Invocation inv;
    inv.program = "/bin/true";
    inv.cwd = "/nonexistent/folder";
    inv.route = ac_core::overlay::bridge::Route::Wine;
    auto started = linux::Bridge::start(inv, ac_core::process_environment());
    ASSERT_FALSE(started);
    EXPECT_EQ(start_failure(inv, started.error().sys_errno), "/bin/true is not there any more");
}

}  // namespace
}  // namespace kerbwright::bridge
