/*
 * Tests RecordManager, which keeps best lap times per car, track and layout in records.json inside
 * a folder. Lookups answer with built-in reference times when those are faster or equal, and only
 * strict improvements are accepted. A file that could not be loaded is set aside before it is
 * overwritten. Each test works in its own folder, removed before and after.
 */
#include "core/records.hpp"

#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

using namespace ac_core;
using namespace ac_core::records;
namespace fs = std::filesystem;

namespace {

class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name carries the process id and the test name, so parallel runs and separate
        // tests never share a file.
        dir_ = fs::temp_directory_path() /
               ("kw_records_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& text) { std::ofstream(dir_ / "records.json", std::ios::binary) << text; }
    std::string read(const char* name = "records.json") {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A monza lap that passes the other checks; only the time, car and layout vary.
    static TrackRecord lap(std::int32_t ms, std::string car = "ks_ferrari_f2004", std::string config = "") {
        return TrackRecord{std::move(car), "monza", std::move(config), ms, "Driver", "2025-03-07", "This session"};
    }

    fs::path dir_;
};

TEST_F(RecordsTest, the_reference_time_answers_until_a_strictly_faster_lap) {
    RecordManager m(dir_);
    EXPECT_EQ(m.count(), 0u);
    auto best = m.best_for("ks_ferrari_f2004", "monza", "");
    ASSERT_TRUE(best);
    // An empty store still answers from its built-in reference times.
    EXPECT_EQ(*best, (TrackRecord{"ks_ferrari_f2004", "monza", "", 79500, "World Record", "Global DB", "World Record (DB)"}));
    // A lap equal to the reference is accepted and stored, yet the reference keeps answering until
    // a faster lap arrives.
    EXPECT_TRUE(m.submit(lap(79500)));
    EXPECT_EQ(m.best_for("ks_ferrari_f2004", "monza", "")->driver_name, "World Record");
    EXPECT_TRUE(m.submit(lap(79400)));
    EXPECT_EQ(m.best_for("ks_ferrari_f2004", "monza", "")->time_ms, 79400);
    // A layout-free record answers any layout.
    EXPECT_EQ(m.best_for("ks_ferrari_f2004", "monza", "junior")->time_ms, 79400);
    auto gp = m.best_for("bmw_z4_gt3", "spa", "gp");
    ASSERT_TRUE(gp);
    // Built-in references can be tied to a layout, here gp.
    EXPECT_EQ(gp->time_ms, 137200);
    EXPECT_EQ(gp->track_config, "gp");
    EXPECT_FALSE(m.best_for("unknown_car", "monza", ""));
}

TEST_F(RecordsTest, submitting_keeps_only_strict_improvements_of_real_laps) {
    RecordManager m(dir_);
    // 9999 ms is refused and 10000 ms accepted, so 10000 is the shortest lap kept; an empty car id
    // is refused too.
    EXPECT_FALSE(m.submit(lap(9999, "abarth")));
    EXPECT_TRUE(m.submit(lap(10000, "abarth")));
    EXPECT_FALSE(m.submit(lap(50000, "")));
    auto before = read();
    // A tie with the stored time is refused without rewriting the file.
    EXPECT_FALSE(m.submit(lap(10000, "abarth")));
    EXPECT_EQ(read(), before);
    EXPECT_NE(before.find("\"car_id\": \"abarth\""), std::string::npos);
    // The saved JSON has a space after each colon and writes car_id before source.
    EXPECT_LT(before.find("\"car_id\""), before.find("\"source\""));
    RecordManager again(dir_);
    // A second manager on the same folder loads records equal to those in memory.
    EXPECT_EQ(again.records(), m.records());
}

TEST_F(RecordsTest, loading_takes_good_records_and_skips_the_rest) {
    const std::string good = R"({"car_id":"a","track_name":"t","track_config":"","time_ms":90000,"driver_name":"d","date":"x","source":"s","extra":1})";
    const std::string slower = R"({"car_id":"a","track_name":"t","track_config":"","time_ms":95000,"driver_name":"d","date":"x","source":"s"})";
    const std::string zero = R"({"car_id":"b","track_name":"t","track_config":"","time_ms":0,"driver_name":"d","date":"x","source":"s"})";
    const std::string no_date = R"({"car_id":"c","track_name":"t","track_config":"","time_ms":90000,"driver_name":"d","source":"s"})";
    // Only one record survives: time 0 and a missing date are skipped, the extra key is ignored,
    // and of the two records for the same key the slower later one wins, because loading does not
    // apply the improvement rule.
    write("[" + good + "," + slower + "," + zero + "," + no_date + "]");
    RecordManager m(dir_);
    ASSERT_EQ(m.count(), 1u);
    EXPECT_EQ(m.records().begin()->second.time_ms, 95000);  // the later one in file order
}

TEST_F(RecordsTest, a_file_that_failed_to_load_is_set_aside_before_it_is_replaced) {
    const std::string broken = "[{\"car_id\": ";
    write(broken);
    RecordManager m(dir_);
    EXPECT_EQ(m.count(), 0u);
    EXPECT_EQ(read(), broken);  // loading alone repairs nothing
    EXPECT_TRUE(m.submit(lap(80000)));
    // The first save copies the unloadable file to records.json.bak before writing the new one.
    EXPECT_EQ(read("records.json.bak"), broken);
    EXPECT_NE(read().find("80000"), std::string::npos);
    // Only the first save sets aside: later saves leave the backup alone.
    EXPECT_TRUE(m.submit(lap(79000)));
    EXPECT_EQ(read("records.json.bak"), broken);
}

TEST_F(RecordsTest, the_size_limit_is_ten_mebibytes) {
    const std::string one = R"([{"car_id":"a","track_name":"t","track_config":"","time_ms":90000,"driver_name":"d","date":"x","source":"s"}])";
    // A file of exactly MAX_FILE_BYTES still loads, and one byte more loads nothing; trailing
    // spaces pad the file while keeping its JSON valid.
    for (auto [size, loads] : {std::pair{MAX_FILE_BYTES, true}, std::pair{MAX_FILE_BYTES + 1, false}}) {
        write(one + std::string(size - one.size(), ' '));
        RecordManager m(dir_);
        EXPECT_EQ(m.count(), loads ? 1u : 0u) << size;
    }
}

TEST_F(RecordsTest, an_empty_store_is_written_as_an_empty_array) {
    // The folder does not exist yet; save creates it and writes "[]" for no records.
    RecordManager m(dir_ / "new");
    m.save();
    std::ifstream in(dir_ / "new" / "records.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[]");
}

TEST(RecordsToday, the_date_is_the_local_day) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // With TZ set to UTC, the local day is the UTC day of the given instant.
    EXPECT_EQ(today(std::chrono::system_clock::from_time_t(1741356309)), "2025-03-07");
}

}  // namespace

namespace {

TEST_F(RecordsTest, only_a_missing_file_empties_the_records) {
    RecordManager m(dir_);
    ASSERT_TRUE(m.submit(lap(80000)));
    // A link to itself cannot be looked at, but it is not missing.
    fs::remove(dir_ / "records.json");
    // A link to itself makes every look at the file fail with a loop; load counts that as a failed
    // load, not a missing file, so the records stay.
    fs::create_symlink("records.json", dir_ / "records.json");
    m.load();
    EXPECT_EQ(m.count(), 1u);
    ASSERT_TRUE(m.submit(lap(79000)));
    // What is set aside is the link itself, not a copy of anything it points to.
    EXPECT_TRUE(fs::is_symlink(dir_ / "records.json.bak"));
    fs::remove(dir_ / "records.json");
    m.load();
    // Only once the file is truly absent does load clear the records.
    EXPECT_EQ(m.count(), 0u);
}

}  // namespace
