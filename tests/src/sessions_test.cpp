/*
 * Tests the session helpers apart from writing: Summary's best-time text and JSON form, safe() for
 * folder names, root() under the program directory, and list() and Kept::laps(), which read stored
 * sessions back. list() returns one Kept per readable session folder, and each Kept lists the lap
 * files under its path.
 */
#include "src/sessions.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;
using kerbwright::sessions::Kept;
using kerbwright::sessions::Summary;

// Milliseconds render as minutes:seconds.millis with seconds zero-padded, so 600000 gives
// 10:00.000. Zero and negative values mean no time and show a dash.
TEST(SessionSummary, best_time_text) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {83456, "1:23.456"}, {5100, "0:05.100"}, {600000, "10:00.000"},
        {0, "—"},            {-1, "—"},          {59999, "0:59.999"},
    };
    for (auto [ms, text] : cases) EXPECT_EQ(Summary::best(ms), text) << ms;
}

// dump_pretty writes the keys in field order with a two-space indent. from_json reports a missing
// key or a non-object with message text that is checked word for word.
TEST(SessionSummary, reads_back_what_it_writes_and_refuses_a_missing_key) {
    Summary s{"2026-03-01 09:07", "rss_formula_hybrid_2021", "spa", 3, 132456};
    auto text = ac_core::json::dump_pretty(s.to_json());
    EXPECT_EQ(text,
              "{\n  \"started\": \"2026-03-01 09:07\",\n  \"car\": \"rss_formula_hybrid_2021\",\n"
              "  \"track\": \"spa\",\n  \"laps\": 3,\n  \"best_ms\": 132456\n}");
    auto back = Summary::from_json(*ac_core::json::parse(text));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, s);
    auto missing = Summary::from_json(*ac_core::json::parse(R"({"started":"x","car":"c","track":"t","laps":1})"));
    EXPECT_EQ(missing.message(), "missing field `best_ms`");
    auto wrong = Summary::from_json(*ac_core::json::parse("[]"));
    EXPECT_EQ(wrong.message(), "invalid type: sequence, expected struct Summary");
}

// Replacement works per character, not per byte: ü becomes one hyphen and three Cyrillic letters
// become three. Slashes of either kind, dots, colons and underscores are replaced, while letters,
// digits, spaces and hyphens stay.
TEST(SessionNames, safe_replaces_each_character_with_one_hyphen) {
    const std::pair<const char*, const char*> cases[] = {
        {"Nürburgring: GP", "N-rburgring- GP"},
        {"2026-12-14 01-05 ks_ferrari_488_gt3 monza", "2026-12-14 01-05 ks-ferrari-488-gt3 monza"},
        {"a/b\\c..d", "a-b-c--d"},
        {"Спа", "---"},
        {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(kerbwright::sessions::safe(in), out) << in;
}

TEST(SessionNames, root_sits_in_the_program_directory) {
    EXPECT_EQ(kerbwright::sessions::root("/home/u/.config/kerbwright"),
              fs::path("/home/u/.config/kerbwright/sessions"));
}

// Writes a minimal valid summary into sessions/<folder>, in which only started varies.
void session(const kw_test::ScratchDir& d, const std::string& folder, const std::string& started) {
    d.write("sessions/" + folder + "/session.json",
            ac_core::json::dump_pretty(Summary{started, "car", "track", 1, 90000}.to_json()));
}

// Sessions are sorted by started as plain strings, newest first, so a started with extra text
// after the same minute sorts above it. A summary that is cut short, lacks a key, holds an invalid
// byte or is absent is skipped, as is a file beside the folders, and a missing root gives an empty
// list.
TEST(StoredSessions, newest_first_and_broken_folders_left_out) {
    kw_test::ScratchDir d;
    session(d, "a", "2026-01-02 10:00");
    session(d, "b", "2026-03-01 09:07");
    session(d, "c", "2026-01-02 10:00 later");
    d.write("sessions/broken/session.json", "{\"started\": \"2027-01-01 00:00\"");
    d.write("sessions/incomplete/session.json", R"({"started":"2027","car":"c","track":"t","laps":1})");
    d.write("sessions/not-utf8/session.json",
            "{\"started\":\"\xff\",\"car\":\"c\",\"track\":\"t\",\"laps\":1,\"best_ms\":0}");
    d.write("sessions/no-summary/lap-001-90000.json", "{}");
    d.write("sessions/a-file.json", "{}");
    auto kept = kerbwright::sessions::list(d / "sessions");
    std::vector<std::string> started;
    for (const auto& k : kept) started.push_back(k.summary.started);
    EXPECT_EQ(started, (std::vector<std::string>{"2026-03-01 09:07", "2026-01-02 10:00 later", "2026-01-02 10:00"}));
    EXPECT_EQ(kept[0].path, d / "sessions" / "b");
    EXPECT_TRUE(kerbwright::sessions::list(d / "nothing-here").empty());
}

// Lap files sort in reverse by file name as text, which is why lap-999 comes before lap-1000.
// session.json, other extensions, upper-case .JSON and the .writing file are left out, and a
// missing folder yields no laps.
TEST(StoredSessions, laps_come_highest_file_name_first) {
    kw_test::ScratchDir d;
    for (auto name : {"lap-001-90000.json", "lap-002-89000.json", "lap-003-91000.json",
                      "lap-999-1.json", "lap-1000-1.json", "session.json", "notes.txt", ".json",
                      "upper.JSON", "lap-004.writing"})
        d.write(fs::path("s") / name, "{}");
    Kept k{Summary{}, d / "s"};
    std::vector<std::string> names;
    for (const auto& p : k.laps()) names.push_back(p.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"lap-999-1.json", "lap-1000-1.json", "lap-003-91000.json",
                                                "lap-002-89000.json", "lap-001-90000.json"}));
    EXPECT_TRUE((Kept{Summary{}, d / "missing"}).laps().empty());
}

}  // namespace
