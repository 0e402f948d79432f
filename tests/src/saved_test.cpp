/*
 * Checks the list of saved lap files and the cache that serves it. from_disk lists the saved_laps
 * folder before the lap files of each summarised session. Cache wraps a reader and a clock: it
 * answers from memory and rereads in the background once two seconds have passed. FakeDisk counts
 * reads and names its result by a version number, so the tests can tell old answers from new ones.
 */
#include "src/saved.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "core/scratch_dir.hpp"
#include "src/sessions.hpp"

namespace {

namespace fs = std::filesystem;
using kerbwright::saved::Cache;
using kerbwright::saved::Paths;

// A session folder is listed only when it holds this summary, and its start text orders the
// sessions.
void session(const kw_test::ScratchDir& d, const std::string& folder, const std::string& started) {
    d.write("sessions/" + folder + "/session.json",
            ac_core::json::dump_pretty(kerbwright::sessions::Summary{started, "c", "t", 2, 1}.to_json()));
}

TEST(SavedLaps, saved_folder_first_newest_first_then_sessions_newest_first) {
    kw_test::ScratchDir d;
    auto older = d.write("saved_laps/a_old.json", "{}");
    auto newer = d.write("saved_laps/z_new.json", "{}");
    auto same = d.write("saved_laps/b_same.json", "{}");
    auto t = fs::last_write_time(older);
    fs::last_write_time(older, t - std::chrono::hours(5));
    fs::last_write_time(newer, t + std::chrono::hours(5));
    fs::last_write_time(same, t + std::chrono::hours(5));
    session(d, "early", "2026-01-01 10:00");
    session(d, "late", "2026-02-01 10:00");
    auto e1 = d.write("sessions/early/lap-001-1.json", "{}");
    auto l1 = d.write("sessions/late/lap-001-1.json", "{}");
    auto l2 = d.write("sessions/late/lap-002-1.json", "{}");
    d.write("sessions/unsummarised/lap-001-1.json", "{}");
    // Saved files come newest first by modification time, with ties broken by name (b_same before
    // z_new). Sessions follow by start time, newest first, each with its laps in descending name
    // order. The folder without a summary is left out.
    EXPECT_EQ(kerbwright::saved::from_disk(d.path()), (Paths{same, newer, older, l2, l1, e1}));
}

TEST(SavedLaps, nothing_on_disk_gives_an_empty_list) {
    kw_test::ScratchDir d;
    EXPECT_TRUE(kerbwright::saved::from_disk(d.path()).empty());
}

struct FakeDisk {
    // Atomics are used because the cache also calls read from its background thread.
    std::atomic<int> reads{0};
    std::atomic<int> version{0};
    Paths read() {
        ++reads;
        return {fs::path("v" + std::to_string(version.load()))};
    }
};

TEST(SavedLapCache, reads_once_then_refreshes_in_the_background_after_two_seconds) {
    FakeDisk disk;
    std::atomic<std::int64_t> now_ms{1'000'000};
    Cache cache([&] { return disk.read(); },
                [&] { return Cache::Clock::time_point{} + std::chrono::milliseconds(now_ms.load()); });
    EXPECT_EQ(cache.cached(), Paths{"v0"});
    disk.version = 1;
    now_ms += 1999;
    // 1999 ms after the first read the list is still fresh, so there is no reread.
    EXPECT_EQ(cache.cached(), Paths{"v0"});
    EXPECT_EQ(disk.reads, 1);
    now_ms += 1;
    // At exactly 2000 ms a background read starts, but this call still returns the old list.
    EXPECT_EQ(cache.cached(), Paths{"v0"});  // the fresh list shows from a later call
    // Waits up to about one second for the background read to finish.
    for (int i = 0; i < 500 && (cache.reading() || disk.reads < 2); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(disk.reads, 2);
    EXPECT_EQ(cache.cached(), Paths{"v1"});
    disk.version = 2;
    cache.forget();
    EXPECT_EQ(cache.cached(), Paths{"v2"});  // forgotten: read again in the foreground
    EXPECT_EQ(disk.reads, 3);
}

TEST(SavedLapCache, a_clock_that_went_back_starts_no_reread) {
    FakeDisk disk;
    std::atomic<std::int64_t> now_ms{1'000'000};
    Cache cache([&] { return disk.read(); },
                [&] { return Cache::Clock::time_point{} + std::chrono::milliseconds(now_ms.load()); });
    (void)cache.cached();
    now_ms -= 10'000;
    (void)cache.cached();
    // A clock running backwards never makes the list count as old.
    EXPECT_FALSE(cache.reading());
    EXPECT_EQ(disk.reads, 1);
}

}  // namespace
