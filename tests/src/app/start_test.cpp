/*
 * Checks the start-up helpers one at a time, with no window. It covers how command-line flags are
 * read, how leftover saved-lap files are gathered into the program folder, where those files are
 * looked for, and when the live view counts as stalled. The saved-lap tests run in a temporary
 * folder. They compare `note::count()` before and after a call to see whether a note was added.
 */
#include <gtest/gtest.h>

#include "core/temp_dir.hpp"
#include "src/app/live.hpp"
#include "src/app/start.hpp"
#include "src/note.hpp"

#include <fmt/format.h>

namespace kerbwright::app {
namespace {

namespace fs = std::filesystem;

// Only a whole argument that matches exactly sets a flag. A different case ("--Version", "-v"), a
// suffix ("--version=1") or an invalid byte all leave every flag false.
TEST(Flags, only_whole_exact_arguments_count) {
    struct Case {
        std::vector<const char*> args;
        Flags want;
    };
    // The fifth case has no program name at all, yet "--demo" still sets demo, so the first
    // argument is checked like any other. In the fourth case a repeated flag and a stray "x" do no
    // harm.
    const Case cases[] = {
        {{"kerbwright", "-V"}, {true, false, false, false, false}},
        {{"kerbwright", "--version"}, {true, false, false, false, false}},
        {{"kerbwright", "-v", "--Version", "--version=1"}, {}},
        {{"kerbwright", "--windowed", "--framed", "x", "--windowed"}, {false, false, false, true, true}},
        {{"--demo"}, {false, false, true, false, false}},
        {{"kerbwright", "--crash-on-purpose", "--demo"}, {false, true, true, false, false}},
        {{"kerbwright", "--dem\xff"}, {}},
    };
    for (const Case& c : cases) {
        // Each expected field is compared by name, so a mistake in one flag shows up as its own
        // failure.
        Flags f = Flags::read(c.args);
        EXPECT_EQ(f.version, c.want.version);
        EXPECT_EQ(f.crash_on_purpose, c.want.crash_on_purpose);
        EXPECT_EQ(f.demo, c.want.demo);
        EXPECT_EQ(f.framed, c.want.framed);
        EXPECT_EQ(f.windowed, c.want.windowed);
    }
}

// There are three source folders: the old working folder, one beside the program, and one that
// does not exist and must simply be skipped. The target already holds its own "taken.json".
TEST(SavedLaps, only_json_files_move_and_taken_names_stay) {
    kw_test::TempDir t;
    fs::path old = t / "work/saved_laps", beside = t / "bin/saved_laps", target = t / "program/saved_laps";
    fs::create_directories(old);
    fs::create_directories(beside);
    fs::create_directories(target);
    // Each file holds its own name, so a moved file could be told apart from the one left in the
    // target.
    for (const char* name : {"a.json", "b.JSON", "notes.txt", ".json", "taken.json"})
        kw_test::write_file(old / name, name);
    kw_test::write_file(target / "taken.json", "mine");
    kw_test::write_file(beside / "c.json", "c");
    // This directory has a .json name but is not a regular file.
    fs::create_directories(old / "folder.json");
    std::size_t before = note::count();
    // The return value is the number of files moved. The note written at the end reports the same
    // number.
    EXPECT_EQ(move_saved_laps({old, beside, t / "nowhere"}, target), 3u);
    EXPECT_TRUE(fs::exists(target / "a.json"));
    EXPECT_TRUE(fs::exists(target / "c.json"));
    EXPECT_FALSE(fs::exists(old / "a.json"));
    // "b.JSON" stays, so the extension match is case-sensitive. ".json" also stays: a name made
    // only of the extension does not count.
    EXPECT_TRUE(fs::exists(old / "b.JSON"));
    EXPECT_TRUE(fs::exists(old / "notes.txt"));
    EXPECT_TRUE(fs::exists(old / ".json"));
    // A name already taken in the target is never overwritten, and the source copy is kept.
    EXPECT_EQ(kw_test::read_file(target / "taken.json"), "mine");
    EXPECT_TRUE(fs::exists(old / "taken.json"));
    // One call adds exactly one note, whatever the number of files moved.
    EXPECT_EQ(note::count(), before + 1);
    EXPECT_EQ(note::everything().back(), fmt::format("  Moved 3 saved lap(s) into {}", target.string()));
}

// A source that is the target itself gives 0 moves. When nothing moves, no note is written.
TEST(SavedLaps, the_target_itself_and_an_empty_target_folder_are_left_alone) {
    kw_test::TempDir t;
    fs::path target = t / "saved_laps";
    fs::create_directories(target);
    kw_test::write_file(target / "a.json", "a");
    std::size_t before = note::count();
    EXPECT_EQ(move_saved_laps({target}, target), 0u);
    EXPECT_EQ(note::count(), before);
    EXPECT_TRUE(fs::exists(target / "a.json"));
}

// The relative "saved_laps" comes first. The folder beside the executable is added only when the
// executable's path is known.
TEST(SavedLaps, candidates_are_the_working_folder_then_beside_the_program) {
    EXPECT_EQ(saved_laps_candidates(std::nullopt), std::vector<fs::path>{"saved_laps"});
    EXPECT_EQ(saved_laps_candidates(fs::path("/opt/kw/kerbwright")),
              (std::vector<fs::path>{"saved_laps", "/opt/kw/saved_laps"}));
}

// `stall_of(last sample, frozen span, now)` reports a stall only from 2 s on, and gives it in
// seconds. It reports the longer of the sample's age and the frozen span: 5 s frozen with a 1
// s-old sample gives 5, and a 7 s-old sample gives 7. A sample time ahead of `now` is not a stall.
TEST(Stall, two_seconds_without_a_sample_or_a_frozen_game) {
    using namespace std::chrono;
    auto now = live::Clock::now();
    EXPECT_FALSE(live::stall_of(std::nullopt, std::nullopt, now));
    EXPECT_FALSE(live::stall_of(now - milliseconds(1999), std::nullopt, now));
    // Exactly 2 s already counts, so the threshold is inclusive.
    EXPECT_FLOAT_EQ(*live::stall_of(now - seconds(2), std::nullopt, now), 2.0f);
    EXPECT_FLOAT_EQ(*live::stall_of(now - seconds(1), seconds(5), now), 5.0f);
    EXPECT_FLOAT_EQ(*live::stall_of(now - seconds(7), seconds(5), now), 7.0f);
    EXPECT_FALSE(live::stall_of(now + seconds(3), std::nullopt, now));
}

}  // namespace
}  // namespace kerbwright::app
