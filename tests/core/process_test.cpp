/*
 * Tests is_process_running, which scans every entry of a proc-style folder, reads its cmdline and
 * compares the file name in the first NUL-separated word with the wanted name. Fake proc folders
 * cover the matching rules and broken entries; the last test spawns copies of /bin/sleep and finds
 * them in the real process table.
 */
#include "core/process.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "scratch_dir.hpp"

// environ passes this test process's environment on to the spawned children.
extern char** environ;

namespace ac_core::process {
namespace {

using kw_test::ScratchDir;
using namespace std::string_literals;

struct ProbeCase {
    std::string_view name;
    std::string cmdline;  // NUL-separated words as the kernel shows them
    bool running;
};

TEST(ProcessProbe, first_command_word_matches_by_file_name) {
    // The file name after the last "/" or "\" is compared without regard to case, Cyrillic letters
    // included. A wanted name ending in ".exe" also matches without it, but a wanted name without
    // ".exe" does not match one that has it. Only the first word counts, so a program started
    // through wine is not seen; a missing trailing NUL still matches, and an empty cmdline never
    // does.
    const ProbeCase cases[] = {
        {"acs.exe", "C:\\Games\\assettocorsa\\acs.exe\0"s, true},
        {"acs.exe", "/home/u/games/acs.exe\0-x\0"s, true},
        {"acs.exe", "acs.exe"s, true},
        {"acs.exe", "ACS.EXE\0"s, true},
        {"acs.exe", "acs\0"s, true},
        {"acs.exe", "/usr/bin/acs\0"s, true},
        {"acs.exe", "xacs.exe\0"s, false},
        {"acs.exe", "acs.exe.bak\0"s, false},
        {"acs.exe", "C:\\Games\\xacs\0"s, false},
        {"acs.exe", "wine\0acs.exe\0"s, false},
        {"acs.exe", ""s, false},
        {"AcS.ExE", "Z:\\ACS.exe\0"s, true},
        {"AcS.ExE", "/opt/acs\0"s, true},
        {"acs", "acs\0"s, true},
        {"acs", "/x/acs\0"s, true},
        {"acs", "C:\\x\\acs\0"s, true},
        {"acs", "acs.exe\0"s, false},
        {"acs", "/x/acs.exe\0"s, false},
        {"Ёлка.exe", "/games/ёлка\0"s, true},
    };
    for (const auto& c : cases) {
        ScratchDir proc;
        // "1/cmdline" follows the /proc layout of one folder per process.
        proc.write("1/cmdline", c.cmdline);
        EXPECT_EQ(is_process_running(c.name, proc.path()), c.running)
            << c.name << " vs " << c.cmdline;
    }
}

TEST(ProcessProbe, unreadable_entries_are_skipped_and_every_entry_is_tried) {
    ScratchDir proc;
    proc.mkdir("1");                                  // no cmdline: ended meanwhile
    proc.mkdir("2/cmdline");                          // unreadable
    proc.write("3/cmdline", "/bin/acs.exe\xff\0"s);   // not UTF-8
    proc.write("version", "Linux");                   // a file, not a folder
    // None of the four broken entries stops the scan or counts as a match.
    EXPECT_FALSE(is_process_running("acs.exe", proc.path()));
    proc.write("self/cmdline", "/bin/acs.exe\0"s);
    // Entries whose names are not numbers, such as self, are scanned too.
    EXPECT_TRUE(is_process_running("acs.exe", proc.path()));
    // A proc folder that does not exist gives false rather than an error.
    EXPECT_FALSE(is_process_running("acs.exe", proc.path() / "missing"));
}

class Spawned {
public:
    explicit Spawned(const std::filesystem::path& program) {
        // The single argument "30" keeps each sleep alive for 30 seconds, well past the waits
        // below.
        std::string arg0 = program.string(), arg1 = "30";
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        // On failure pid_ becomes -1, so started() reports it and stop() does nothing.
        if (posix_spawn(&pid_, arg0.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    }
    ~Spawned() { stop(); }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // waitpid reaps the killed child, so its entry has left the process table when stop
        // returns; pid_ = -1 then turns the destructor's call into a no-op.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Polls the live process table every 10 ms, since a spawned child may not show up at once.
bool seen_within(std::string_view name, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!is_process_running(name)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(ProcessProbe, finds_real_processes_including_names_past_the_comm_limit) {
    ScratchDir dir;
    const auto short_name = dir.path() / "acs.exe";
    // Unique per run, so parallel test runs never see each other's process.
    const std::string long_name = "kerbwright-probe-long-program-" + std::to_string(getpid()) + ".exe";
    std::filesystem::copy_file("/bin/sleep", short_name);
    // The kernel's short command name keeps only 15 characters, so finding long_name shows that
    // the probe reads the full command line.
    std::filesystem::copy_file("/bin/sleep", dir.path() / long_name);

    Spawned acs(short_name);
    Spawned long_one(dir.path() / long_name);
    ASSERT_TRUE(acs.started() && long_one.started());

    EXPECT_TRUE(seen_within("acs.exe", std::chrono::seconds(5)));
    EXPECT_TRUE(seen_within("AcS.ExE", std::chrono::seconds(5)));
    EXPECT_TRUE(seen_within(long_name, std::chrono::seconds(5)));
    EXPECT_FALSE(is_process_running("kerbwright-no-such-program-" + std::to_string(getpid())));

    long_one.stop();
    // Once stop has reaped the child, the very next check must no longer see it.
    EXPECT_FALSE(is_process_running(long_name));
}

}  // namespace
}  // namespace ac_core::process
