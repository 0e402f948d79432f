/*
 * Tests for the records screen, grouped by suite. They cover estimate_reference's guess from the
 * car and track length, and choose_reference choosing between the built-in time, the driver's own
 * record and that estimate. They cover the here-and-now summaries and the everything-kept sorting
 * and track text. They also cover the past-sessions helpers, RecordsView drawn through the
 * headless window with a loader that counts its reads, and kept_sessions reading session folders.
 * Tests that need the disk first write records.json, or session summaries, into a temporary
 * directory.
 */
#include <chrono>

#include <fmt/format.h>

#include "src/screens/live_fixture.hpp"
#include "src/screens/records/here_and_now.hpp"
#include "src/screens/records/kept.hpp"
#include "src/screens/records/records_view.hpp"
#include "src/screens/records/reference.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::screens::records {
namespace {

using ac_core::games::reading::Fixed;
using testing::ScreenTest;
using ac_core::games::reading::Reading;

// For the generic car, 4000, 6000 and 2500 m give one millisecond under 30 ms per metre. 6001 m
// gives less than 6000 m does, so longer tracks follow another rule. A length of 0 gives 120000.
// Other car ids give faster times at their lengths.
TEST(EstimateReference, typical_speed_by_car_and_length) {
    struct {
        const char* car;
        float length;
        std::int32_t ms;
    } cases[] = {{"ks_ferrari_488_gt3", 5000, 101123}, {"some_car", 4000, 119999},
                 {"rss_formula_hybrid", 7000, 103703}, {"ks_mazda_mx5_cup", 2000, 55572},
                 {"anything", 0, 120000},              {"some_car", 6000, 179999},
                 {"some_car", 2500, 74999},            {"some_car", 6001, 166694}};
    for (auto c : cases) EXPECT_EQ(estimate_reference(c.car, c.length), c.ms) << c.car << " " << c.length;
    // Car ids are compared without regard to case, and that id is estimated faster than the
    // generic car.
    EXPECT_EQ(estimate_reference("RSS_F1_2020", 4500), estimate_reference("rss_f1_2020", 4500));
    EXPECT_LT(estimate_reference("RSS_F1_2020", 4500), estimate_reference("some_car", 4500));
}

// Builds one record object in the shape records.json holds. The doubled braces are fmt's escape
// for literal braces.
std::string record_json(const char* car, const char* track, const char* config, int ms, const char* date) {
    return fmt::format(
        R"({{"car_id":"{}","track_name":"{}","track_config":"{}","time_ms":{},"driver_name":"me","date":"{}","source":"Local"}})",
        car, track, config, ms, date);
}

class ReferenceTest : public ::testing::Test {
protected:
    // Rewrites records.json, opens a fresh RecordManager over it, and asks for the reference for
    // one fixed car at spa, 7004 m long. The configuration is empty unless given.
    TrackRecord choose(const std::string& records, const char* config = "") {
        kwtest::write_text(dir / "records.json", "[" + records + "]");
        RecordManager store(dir.path());
        Fixed f;
        f.car_model = "ferrari_488_gt3";
        f.track = "spa";
        f.track_config = config;
        f.track_length_m = 7004;
        return choose_reference(store, f);
    }
    kwtest::TempDir dir;
};

// An equal time keeps the built-in record, so the driver's own record must be strictly faster to
// be chosen. The built-in record carries fixed driver, source and date texts.
TEST_F(ReferenceTest, the_built_in_time_wins_unless_the_own_record_is_faster) {
    // The built-in time for this car at spa is 2:16.500.
    TrackRecord slower = choose(record_json("ferrari_488_gt3", "spa", "", 137000, "2024-05-01"));
    EXPECT_EQ(slower.time_ms, 136500);
    EXPECT_EQ(slower.driver_name, "World Record");
    EXPECT_EQ(slower.source, "World Record (DB)");
    EXPECT_EQ(slower.date, "Global DB");
    TrackRecord equal = choose(record_json("ferrari_488_gt3", "spa", "", 136500, "2024-05-01"));
    EXPECT_EQ(equal.driver_name, "World Record");
    TrackRecord faster = choose(record_json("ferrari_488_gt3", "spa", "", 136000, "2024-05-01"));
    EXPECT_EQ(faster.time_ms, 136000);
    EXPECT_EQ(faster.driver_name, "me");
    EXPECT_EQ(faster.source, "Local");
}

// The stored record has an empty configuration, yet it is chosen when asked for "gp".
TEST_F(ReferenceTest, a_record_without_configuration_serves_every_configuration) {
    TrackRecord r = choose(record_json("ferrari_488_gt3", "spa", "", 136000, "2024-05-01"), "gp");
    EXPECT_EQ(r.time_ms, 136000);
}

// The clock value is passed in, so the estimate's date can be compared with today(now) exactly.
// estimated() recognises the result as an estimate.
TEST_F(ReferenceTest, with_nothing_known_the_estimate_is_dated_today) {
    kwtest::write_text(dir / "records.json", "[]");
    RecordManager store(dir.path());
    Fixed f;
    f.car_model = "ks_ferrari_488_gt3";
    f.track = "nowhere";
    f.track_length_m = 5000;
    auto now = std::chrono::system_clock::now();
    TrackRecord r = choose_reference(store, f, now);
    EXPECT_EQ(r.time_ms, 101123);
    EXPECT_EQ(r.driver_name, "AI Calculation");
    EXPECT_EQ(r.source, "Physics Est.");
    EXPECT_EQ(r.date, ac_core::records::today(now));
    EXPECT_TRUE(estimated(r));
}

// Builds a lap with a number and time. A time of 0 stands for a lap with no time, as the tests
// below rely on.
LapData lap(int n, int ms, bool valid = true) {
    LapData l;
    l.lap_number = n;
    l.lap_time_ms = ms;
    l.valid = valid;
    return l;
}

// Four valid laps give an upper median of 91000, which is 1000 ms over the best of 90000: warning.
// In the second list, the 0 ms lap and the invalid lap are skipped. That leaves 90000, 90200 and
// 90300, whose median of 90200 is 200 ms over the best: good. "3 of 5" counts clean laps out of
// all entries. A single lap gives no result.
TEST(HereAndNow, half_your_laps_inside_uses_the_upper_median) {
    std::vector<LapData> four{lap(1, 90000), lap(2, 90400), lap(3, 91000), lap(4, 93000)};
    auto c = capable(four, nullptr);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->half_inside.text, "+1.000 s of your best");
    EXPECT_EQ(c->half_inside.colour, Palette::warning());
    EXPECT_EQ(c->theoretical.text, "two laps with telemetry, and it appears");
    EXPECT_FALSE(c->in_reach);
    std::vector<LapData> three{lap(1, 90000), lap(2, 90200), lap(3, 90300), lap(4, 0), lap(5, 80000, false)};
    c = capable(three, nullptr);
    EXPECT_EQ(c->half_inside.text, "+0.200 s of your best");
    EXPECT_EQ(c->half_inside.colour, Palette::good());
    EXPECT_EQ(c->clean, "3 of 5");
    EXPECT_FALSE(capable(std::vector<LapData>{lap(1, 90000)}, nullptr));
}

// An ideal 4 ms under the best is treated as nothing to gain. At 5 ms the gap is printed.
TEST(HereAndNow, already_in_reach_below_five_thousandths_is_nothing) {
    std::vector<LapData> laps{lap(1, 90000), lap(2, 91000)};
    Repeatability rep;
    rep.best_ms = 90000;
    rep.ideal_ms = 89996;
    auto c = capable(laps, &rep);
    EXPECT_EQ(c->theoretical.text, "1:29.996");
    EXPECT_EQ(c->in_reach->text, "nothing — your best lap holds every best corner");
    rep.ideal_ms = 89995;
    EXPECT_EQ(capable(laps, &rep)->in_reach->text, "-0.005 s");
}

// Equal times print "+0.000" in good, and slower times are warning. session_best ignores 0 ms laps
// and invalid laps, so the invalid 80000 loses to 91000. With no usable lap it returns nothing.
TEST(HereAndNow, today_against_the_reference) {
    EXPECT_EQ(to_the_reference(90000, 90000).text, "+0.000");
    EXPECT_EQ(to_the_reference(90000, 90000).colour, Palette::good());
    EXPECT_EQ(to_the_reference(89500, 90000).text, "-0.500");
    EXPECT_EQ(to_the_reference(91234, 90000).colour, Palette::warning());
    std::vector<LapData> laps{lap(1, 0), lap(2, 80000, false), lap(3, 91000)};
    EXPECT_EQ(session_best(laps), 91000);
    EXPECT_FALSE(session_best(std::vector<LapData>{lap(1, 0)}));
}

// Lap 21 has no time and is dropped. Fourteen rows remain, laps 20 down to 7, with numbers padded
// to three characters. Lap 1 is 10000 ms over the reference and sets the scale. Lap 20 is 2000 ms
// over, so it fills 1 − 2000/10000 = 0.8. Lap 20 is invalid because 20 % 5 == 0.
TEST(HereAndNow, laps_against_the_reference_newest_first_scaled_by_the_slowest) {
    std::vector<LapData> laps;
    for (int i = 1; i <= 20; ++i) laps.push_back(lap(i, 90000 + (i == 1 ? 10000 : i * 100), i % 5 != 0));
    laps.push_back(lap(21, 0));
    auto rows = lap_rows(laps, 90000);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0].number, " 20");
    EXPECT_EQ(rows[13].number, "  7");
    // Lap 1, 10 s over, is the slowest and not listed; it still sets the scale.
    EXPECT_FLOAT_EQ(rows[0].fill, 1.0f - 2000.0f / 10000.0f);
    EXPECT_EQ(rows[0].colour, Palette::warning());  // lap 20 is invalid and slower
    EXPECT_EQ(rows[1].colour, Palette::highlight());
    EXPECT_EQ(rows[1].text, "1:31.900  +1.900");
    // A faster lap is good and fills fully, even when it is invalid.
    auto fast = lap_rows(std::vector<LapData>{lap(1, 89000, false)}, 90000);
    EXPECT_EQ(fast[0].colour, Palette::good());
    EXPECT_FLOAT_EQ(fast[0].fill, 1);
}

// Equal dates fall back to the track name in ascending order, and the older date goes last.
// track_text adds " · config" only when the configuration is not empty.
TEST(EverythingKept, newest_date_first_then_track) {
    std::map<std::string, TrackRecord> m;
    m["a"] = {"c", "B", "", 1000, "", "2024-06-01", ""};
    m["b"] = {"c", "A", "", 1000, "", "2024-06-01", ""};
    m["c"] = {"c", "Z", "", 1000, "", "2024-05-30", ""};
    auto s = sorted_records(m);
    EXPECT_EQ(s[0]->track_name, "A");
    EXPECT_EQ(s[1]->track_name, "B");
    EXPECT_EQ(s[2]->track_name, "Z");
    EXPECT_EQ(track_text("spa", ""), "spa");
    EXPECT_EQ(track_text("spa", "gp"), "spa · gp");
}

// With zero laps written, or with the first flag false, the line is drawn in the weak colour.
TEST(PastSessions, keeping_line_needs_a_written_lap) {
    EXPECT_EQ(keeping_line({true, 0}).colour, theme::weak());
    EXPECT_EQ(keeping_line({true, 2}).text, "This session is being kept — 2 lap(s) written so far.");
    EXPECT_EQ(keeping_line({false, 2}).colour, theme::weak());
}

// The first time sits at the left edge and the last at the right. The quickest, 91.0, is at the
// top (y 0) and the slowest, 92.5, at the bottom (y 50). Equal times both count as quickest.
TEST(PastSessions, trend_puts_the_oldest_left_and_the_quickest_on_top) {
    std::vector<float> p{92.5f, 91.0f, 91.5f};
    auto at = trend_positions(p, ImRect(0, 0, 100, 50));
    EXPECT_FLOAT_EQ(at[0].x, 0);
    EXPECT_FLOAT_EQ(at[2].x, 100);
    EXPECT_FLOAT_EQ(at[0].y, 50);
    EXPECT_FLOAT_EQ(at[1].y, 0);
    std::vector<float> same{90.0f, 90.0f};
    EXPECT_TRUE(quickest(same[0], 90.0f));
    EXPECT_TRUE(quickest(same[1], 90.0f));
}

// logbook::ON is cleared in both set-up and tear-down, so the global flag cannot carry over into
// another test. make() gives the view a loader that counts its calls and returns the sessions
// member.
class RecordsViewTest : public ScreenTest {
protected:
    void SetUp() override {
        widgets::KitTest::SetUp();
        kwtest::write_text(dir / "records.json", "[" + record_json("ks_bmw_m3_e30", "monza", "", 120000, "2024-06-01") +
                                                     "," + record_json("abarth500", "imola", "gp", 130000, "2024-06-02") +
                                                     "]");
        logbook::ON = false;
    }
    void TearDown() override {
        logbook::ON = false;
        widgets::KitTest::TearDown();
    }
    RecordsView make() {
        return RecordsView(dir.path(), [this] {
            ++reads;
            return sessions;
        });
    }
    // View 2 is drawn through past, with the sample's car and track or empty strings. Other views
    // go through locked, with the test's laps and a placeholder drawing "waiting".
    void frame(RecordsView& v, const Reading* sample) {
        h->frame([&](widgets::Ui& ui) {
            if (v.view() == 2)
                v.past(ui, {}, sample ? sample->fixed.car_model : "", sample ? sample->fixed.track : "");
            else
                v.locked(ui, sample, laps, nullptr, [](widgets::Ui& u) {
                    widgets::label(u, "waiting", 14, Palette::text(), widgets::Face::Mono);
                });
        });
    }
    kwtest::TempDir dir;
    std::vector<logbook::Session> sessions;
    std::vector<LapData> laps;
    int reads = 0;
};

// Without a sample, here-and-now draws the placeholder it is given, while view 1 still lists both
// records from disk.
TEST_F(RecordsViewTest, without_a_session_here_and_now_waits_and_everything_kept_still_lists) {
    RecordsView v = make();
    frame(v, nullptr);
    EXPECT_TRUE(rec().drew_text("waiting"));
    v.open_view(1);
    frame(v, nullptr);
    EXPECT_TRUE(rec().drew_text("ks_bmw_m3_e30"));
    EXPECT_TRUE(rec().drew_text("imola · gp"));
    EXPECT_TRUE(rec().drew_text("2:10.000"));
}

// Five frames read once. Reopening view 2 counts as a new visit. open_view(5) is out of range and
// leaves the view at 0. Coming back to view 2 reads a third time, and an empty list draws "Nothing
// kept yet.".
TEST_F(RecordsViewTest, sessions_are_read_once_per_visit) {
    RecordsView v = make();
    v.open_view(2);
    for (int i = 0; i < 5; ++i) frame(v, nullptr);
    EXPECT_EQ(reads, 1);
    v.open_view(2);
    frame(v, nullptr);
    EXPECT_EQ(reads, 2);
    v.open_view(0);
    frame(v, nullptr);
    v.open_view(5);
    EXPECT_EQ(v.view(), 0u);
    v.open_view(2);
    frame(v, nullptr);
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(rec().drew_text("Nothing kept yet."));
}

// The stored record of 120000 becomes the reference. Rewriting records.json with 110000 does not
// change it. Changing the track forces a new choice, and with no record there the estimate is
// used.
TEST_F(RecordsViewTest, the_reference_is_chosen_once_per_car_and_track) {
    RecordsView v = make();
    Reading r = testing::assetto_corsa("ks_bmw_m3_e30");
    r.fixed.track = "monza";
    frame(v, &r);
    ASSERT_TRUE(v.reference());
    EXPECT_EQ(v.reference()->time_ms, 120000);
    EXPECT_TRUE(rec().drew_text("2:00.000"));
    EXPECT_TRUE(rec().drew_text("no valid lap this session yet"));
    // A record set on disk during the evening does not move the reference.
    kwtest::write_text(dir / "records.json", "[" + record_json("ks_bmw_m3_e30", "monza", "", 110000, "2024-06-03") + "]");
    frame(v, &r);
    EXPECT_EQ(v.reference()->time_ms, 120000);
    r.fixed.track = "elsewhere";
    frame(v, &r);
    EXPECT_EQ(v.reference()->source, "Physics Est.");
}

// With the logbook flag off, the table has a LAPS column and no MOVED column. The 121000 ms best
// prints as "2:01.000".
TEST_F(RecordsViewTest, past_sessions_without_the_logbook_has_five_columns_and_the_closing_note) {
    sessions = {{"s2", "2024-06-02 20:00", "ks_bmw_m3_e30", "monza", 7, 121000},
                {"s1", "2024-06-01 20:00", "ks_bmw_m3_e30", "monza", 5, 0}};
    RecordsView v = make();
    v.open_view(2);
    frame(v, nullptr);
    EXPECT_TRUE(rec().drew_text("2:01.000"));
    EXPECT_TRUE(rec().drew_text("LAPS"));
    EXPECT_FALSE(rec().drew_text("MOVED"));
    EXPECT_TRUE(rec().drew_text(
        "Every lap of these is on disk in the same shape a saved lap is, so any of them can be loaded on the "
        "ANALYSIS screen as the lap to compare against."));
}

}  // namespace
}  // namespace kerbwright::screens::records

#include "src/screens/records/kept_sessions.hpp"

namespace kerbwright::screens::records {
namespace {

// Each folder's session.json is read into one entry, keyed by the folder name and listed newest
// first. A best of 0 is kept as 0. A missing directory gives an empty list.
TEST(KeptSessions, session_folders_are_read_newest_first_and_known_by_their_folder) {
    kwtest::TempDir dir;
    auto summary = [](const char* started, int best) {
        return fmt::format(R"({{"started":"{}","car":"ks_bmw_m3_e30","track":"monza","laps":4,"best_ms":{}}})", started,
                           best);
    };
    kwtest::write_text(dir / "sessions/2024-06-01 monza/session.json", summary("2024-06-01 19:00", 121000));
    kwtest::write_text(dir / "sessions/2024-06-03 monza/session.json", summary("2024-06-03 19:00", 0));
    auto s = kept_sessions(dir / "sessions");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].key, "2024-06-03 monza");
    EXPECT_EQ(s[0].best_ms, 0);
    EXPECT_EQ(s[1].started, "2024-06-01 19:00");
    EXPECT_EQ(s[1].laps, 4u);
    EXPECT_TRUE(kept_sessions(dir / "nowhere").empty());
}

}  // namespace
}  // namespace kerbwright::screens::records
