/*
 * Tests the lap store. safe cleans names for use in files, and stem builds a file stem from car,
 * track, lap time and save time. LapStore saves laps without replacing existing files, refuses a
 * lap that would not read back, and lists lap files newest first. Each test gets its own temporary
 * directory named after the process and test, and runs with TZ=UTC.
 */
#include "core/laps.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "core/lap_trace.hpp"

using namespace ac_core;
using namespace ac_core::laps;
namespace fs = std::filesystem;

namespace {

class LapStoreTest : public ::testing::Test {
protected:
    // TZ is set to UTC and tzset is called so the time digits in stems are the same on every
    // machine.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kw_laps_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Each call builds an equal lap, so a lap read back can be compared with a fresh one.
    static analyzer::LapData lap(std::int32_t ms) {
        analyzer::LapData l;
        l.car_model = "ks_ferrari_488_gt3";
        l.track_name = "monza";
        l.lap_time_ms = ms;
        l.telemetry_trace = kw_test::trace(3);
        return l;
    }
    // 7 March 2025, 14:05:09 UTC
    static std::chrono::system_clock::time_point when() {
        return std::chrono::system_clock::from_time_t(1741356309);
    }
    // The mtime is set by offsetting the file clock's now by the seconds between now and the
    // target time, which avoids assuming that the file clock is the system clock.
    static void touch(const fs::path& p, std::time_t mtime) {
        std::ofstream(p) << "{}";
        fs::last_write_time(p, fs::file_time_type::clock::now() -
                                   std::chrono::seconds(std::time(nullptr) - mtime));
    }

    fs::path dir_;
};

// Each run of spaces, slashes or a multibyte character becomes one "_". Leading and trailing
// underscores are dropped, and an empty name or ".." becomes "unknown".
TEST(LapNames, safe_keeps_names_fit_for_files) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (auto c : {Case{"ks_nordschleife", "ks_nordschleife"}, Case{"Spa 24h / GP", "Spa_24h_GP"},
                   Case{"__x__", "x"}, Case{"..", "unknown"}, Case{"", "unknown"},
                   Case{"N\xc3\xbcrburgring", "N_rburgring"}})
        EXPECT_EQ(safe(c.in), c.out) << c.in;
}

// Minutes do not roll over into hours: 3605002 ms is 60 minutes, 5 seconds and 2 ms. Seconds and
// milliseconds are zero-padded, minutes are not.
TEST_F(LapStoreTest, lap_times_are_written_minutes_seconds_millis) {
    struct Case {
        std::int32_t ms;
        const char* part;
    };
    for (auto c : {Case{59999, "_0-59-999_"}, Case{60000, "_1-00-000_"}, Case{3605002, "_60-05-002_"}})
        EXPECT_NE(stem(lap(c.ms), when()).find(c.part), std::string::npos) << c.ms;
    EXPECT_EQ(stem(lap(107123), when()), "ks_ferrari_488_gt3_monza_1-47-123_20250307-140509");
}

// Saving the same lap at the same time gets -2 and -3 suffixes, and no .tmp file is left behind.
TEST_F(LapStoreTest, saving_never_replaces_and_reads_back) {
    LapStore store(dir_ / "saved_laps");
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        auto p = store.save(lap(107123), when());
        ASSERT_TRUE(p) << p.message();
        names.push_back(p->filename().string());
        auto back = analyzer::LapData::from_text([&] {
            std::ifstream in(*p);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }());
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, lap(107123));
    }
    const std::string s = "ks_ferrari_488_gt3_monza_1-47-123_20250307-140509";
    EXPECT_EQ(names, (std::vector<std::string>{s + ".json", s + "-2.json", s + "-3.json"}));
    EXPECT_EQ(store.list().size(), 3u);
    for (const auto& e : fs::directory_iterator(dir_ / "saved_laps"))
        EXPECT_NE(e.path().extension(), ".tmp");
}

// before_place runs just before a file is put at a target. Here it fills the first two targets, so
// the save lands on -3 and the other writer's file stays untouched.
TEST_F(LapStoreTest, a_name_taken_meanwhile_is_not_replaced) {
    LapStore store(dir_);
    SaveOptions race;
    int taken = 0;
    race.before_place = [&](const fs::path& target) {
        if (taken++ < 2) std::ofstream(target) << "someone else's";
    };
    auto p = store.save(lap(107123), when(), race);
    ASSERT_TRUE(p) << p.message();
    const std::string s = "ks_ferrari_488_gt3_monza_1-47-123_20250307-140509";
    EXPECT_EQ(p->filename(), s + "-3.json");
    std::ifstream first(dir_ / (s + ".json"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "someone else's");
    EXPECT_EQ(store.list().size(), 3u);
}

// The infinite max_speed makes the save fail with "could not write", and the directory is left
// empty.
TEST_F(LapStoreTest, a_lap_that_would_not_read_back_is_not_reported_written) {
    LapStore store(dir_);
    auto bad = lap(90000);
    bad.max_speed = std::numeric_limits<float>::infinity();
    auto r = store.save(bad, when());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message().rfind("could not write ", 0), 0u) << r.message();
    EXPECT_TRUE(fs::is_empty(dir_));
}

// The parent path is a regular file, so the folder cannot be made and the same message prefix
// appears.
TEST_F(LapStoreTest, a_folder_that_cannot_be_made_fails_with_the_write_message) {
    fs::create_directories(dir_);
    std::ofstream(dir_ / "file") << "x";
    auto r = LapStore(dir_ / "file" / "laps").save(lap(90000), when());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.message().rfind("could not write ", 0), 0u);
}

// The listing is empty when the folder does not exist. Only regular files ending in lower-case
// ".json" with a non-empty stem are listed, skipping directories and symlinks. They come newest
// first, and a.json comes before b.json, which has the same mtime.
TEST_F(LapStoreTest, listing_takes_lap_files_only_newest_first) {
    LapStore store(dir_);
    EXPECT_TRUE(store.list().empty());
    fs::create_directories(dir_ / "x.json");
    touch(dir_ / "b.json", 1000000);
    touch(dir_ / "a.json", 1000000);
    touch(dir_ / "new.json", 2000000);
    for (const char* other : {"lap.JSON", "lap.json.bak", ".json"}) touch(dir_ / other, 3000000);
    fs::create_symlink(dir_ / "new.json", dir_ / "link.json");
    std::vector<std::string> names;
    for (const auto& e : store.list()) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"new.json", "a.json", "b.json"}));
}

}  // namespace
