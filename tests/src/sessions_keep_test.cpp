/*
 * Tests how the session store writes laps to disk. Store(enabled, root) creates a session folder
 * on the first lap it keeps, naming it from that lap's save date, start minute, car and track.
 * Each lap is written as its own JSON file, and session.json keeps the running summary. lap()
 * builds a minimal LapData with a fixed save date and time, and summary_in() reads back the
 * summary a folder holds.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/lap_data.hpp"
#include "core/scratch_dir.hpp"
#include "src/sessions.hpp"

namespace {

namespace fs = std::filesystem;
using ac_core::analyzer::LapData;
using kerbwright::sessions::Store;
using kerbwright::sessions::Summary;

LapData lap(std::int32_t number, std::int32_t ms, std::string car = "rss_formula_hybrid_2021",
            std::string track = "spa") {
    LapData l;
    l.lap_number = number;
    l.lap_time_ms = ms;
    l.car_model = std::move(car);
    l.track_name = std::move(track);
    l.save_date = "2026-03-01";
    l.timestamp = "09:07:33";
    return l;
}

Summary summary_in(const fs::path& dir) {
    return *Summary::from_json(*ac_core::json::parse(kw_test::read_file(dir / "session.json")));
}

TEST(SessionStore, first_lap_makes_the_folder_and_the_summary) {
    kw_test::ScratchDir d;
    Store store(true, d / "sessions");
    store.keep(lap(1, 132456));
    ASSERT_TRUE(store.dir);
    // Car and track pass through the same character replacement tested for names, so underscores
    // become hyphens. The folder's time uses a hyphen where started keeps the colon, and seconds
    // are dropped from both.
    EXPECT_EQ(*store.dir, d / "sessions" / "2026-03-01 09-07 rss-formula-hybrid-2021 spa");
    EXPECT_EQ(store.started, "2026-03-01 09:07");
    auto text = kw_test::read_file(*store.dir / "lap-001-132456.json");
    ASSERT_TRUE(LapData::from_text(text).ok());
    EXPECT_EQ(LapData::from_text(text)->lap_time_ms, 132456);
    EXPECT_EQ(summary_in(*store.dir), (Summary{"2026-03-01 09:07", "rss_formula_hybrid_2021", "spa", 1, 132456}));
    EXPECT_FALSE(fs::exists(*store.dir / "session.writing"));
}

TEST(SessionStore, file_names_lap_counts_and_best_time) {
    kw_test::ScratchDir d;
    Store store(true, d / "sessions");
    // Lap numbers are padded to three digits but never cut, so 1234 stays whole, and a zero time
    // is written as 0. The best is 95000 rather than 0, so zero times are left out of it.
    store.keep(lap(7, 0));
    store.keep(lap(1234, 95000));
    store.keep(lap(8, 96000, "another_car", "monza"));  // same folder: the session keeps its name
    ASSERT_TRUE(store.dir);
    EXPECT_TRUE(fs::exists(*store.dir / "lap-007-0.json"));
    EXPECT_TRUE(fs::exists(*store.dir / "lap-1234-95000.json"));
    EXPECT_TRUE(fs::exists(*store.dir / "lap-008-96000.json"));
    auto s = summary_in(*store.dir);
    EXPECT_EQ(s.laps, 3u);
    EXPECT_EQ(s.best_ms, 95000);
    // Like the folder, the summary keeps the first lap's car.
    EXPECT_EQ(s.car, "rss_formula_hybrid_2021");
}

TEST(SessionStore, a_session_of_laps_without_time_shows_no_best) {
    kw_test::ScratchDir d;
    Store store(true, d / "sessions");
    store.keep(lap(1, 0));
    // With only a zero-time lap, the stored best renders as a dash.
    EXPECT_EQ(Summary::best(summary_in(*store.dir).best_ms), "—");
}

// A disabled store writes nothing at all. An enabled one skips a lap with an empty car or track
// without counting it or making the folder.
TEST(SessionStore, keeps_nothing_when_off_or_without_car_or_track) {
    kw_test::ScratchDir d;
    Store demo(false, d / "sessions");
    for (int i = 1; i < 5; ++i) demo.keep(lap(i, 90000));
    Store nameless(true, d / "sessions");
    nameless.keep(lap(1, 90000, "", "spa"));
    nameless.keep(lap(2, 90000, "car", ""));
    EXPECT_FALSE(fs::exists(d / "sessions"));
    EXPECT_EQ(nameless.laps, 0u);
    EXPECT_FALSE(nameless.dir);
}

// Both the plain name and the -2 suffix are taken, so the store picks -3 and leaves the existing
// folder without a summary.
TEST(SessionStore, an_existing_folder_is_never_shared) {
    kw_test::ScratchDir d;
    auto taken = d.write("sessions/2026-03-01 09-07 rss-formula-hybrid-2021 spa/lap-001-1.json", "{}").parent_path();
    d.mkdir("sessions/2026-03-01 09-07 rss-formula-hybrid-2021 spa-2");
    Store store(true, d / "sessions");
    store.keep(lap(1, 90000));
    ASSERT_TRUE(store.dir);
    EXPECT_EQ(store.dir->filename(), "2026-03-01 09-07 rss-formula-hybrid-2021 spa-3");
    EXPECT_FALSE(fs::exists(taken / "session.json"));
    EXPECT_TRUE(fs::exists(*store.dir / "session.json"));
}

// A file in place of the sessions root makes folder creation fail without counting the lap. The
// next lap retries and names the session from its own timestamp, not from the first lap's.
TEST(SessionStore, a_folder_that_cannot_be_made_is_tried_again_next_lap) {
    kw_test::ScratchDir d;
    d.write("sessions", "a file where the folder should be");
    Store store(true, d / "sessions");
    store.keep(lap(1, 90000));
    EXPECT_FALSE(store.dir);
    EXPECT_EQ(store.laps, 0u);
    fs::remove(d / "sessions");
    auto second = lap(2, 91000);
    second.timestamp = "09:09:10";
    store.keep(second);
    ASSERT_TRUE(store.dir);
    EXPECT_EQ(store.started, "2026-03-01 09:09");
    EXPECT_EQ(store.laps, 1u);
}

}  // namespace
