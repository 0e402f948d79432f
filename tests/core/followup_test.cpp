/*
 * Tests the follow-up between sessions. `worst_of` keeps one finding per component, `compare` sets
 * what was remembered against what is said now, and `Remembered` is read and written as text or
 * JSON. `store` then names a file per car and track, builds a session record, and writes and reads
 * it back.
 */
#include "core/followup.hpp"

#include <gtest/gtest.h>

using namespace ac_core;
using namespace ac_core::followup;

namespace {

// The message is just the component and category, so a row is enough to tell findings apart.
Recommendation rec(std::string component, std::string category, Severity s) {
    Recommendation r;
    r.component = std::move(component);
    r.category = std::move(category);
    r.severity = s;
    r.message = r.component + " " + r.category;
    return r;
}

Said said(std::string component, Severity s) { return Said{component, "x", s, component, {}}; }

TEST(Followup, worst_of_keeps_the_first_most_severe_per_component) {
    // Components are matched without regard to case. The first Critical in the list wins over a
    // later Critical of the same component.
    std::vector<Recommendation> list{rec("Tyres", "Pressure", Severity::Warning),
                                     rec("Brakes", "Temperature", Severity::Critical),
                                     rec("tyres", "Temperature", Severity::Critical),
                                     rec("Brakes", "Wear", Severity::Critical)};
    auto w = worst_of(list);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].component, "tyres");
    EXPECT_EQ(w[0].category, "Temperature");
    EXPECT_EQ(w[1].component, "Brakes");
    EXPECT_EQ(w[1].category, "Temperature");
}

TEST(Followup, compare_lists_what_went_away_first) {
    Remembered m;
    m.best_ms = 90000;
    m.findings = {said("Tyres", Severity::Warning), said("Balance", Severity::Info)};
    std::vector<Said> now{said("TYRES", Severity::Critical), said("Driving", Severity::Info)};
    // Components match without regard to case, and a change is reported under the remembered name
    // "Tyres". The delta is 89500 − 90000 = −500 ms.
    auto r = compare(m, now, 89500);
    ASSERT_EQ(r.changes.size(), 3u);
    EXPECT_EQ(r.changes[0].kind, Kind::Gone);
    EXPECT_EQ(r.changes[0].component, "Balance");
    EXPECT_EQ(r.changes[1].kind, Kind::New);
    EXPECT_EQ(r.changes[1].component, "Driving");
    EXPECT_EQ(r.changes[2].kind, Kind::Worse);
    EXPECT_EQ(r.changes[2].component, "Tyres");
    EXPECT_EQ(r.best_delta_ms, -500);

    EXPECT_TRUE(compare(Remembered{}, {}, 89500).changes.empty());
    // No delta is given when either best lap is 0.
    EXPECT_FALSE(compare(Remembered{}, {}, 89500).best_delta_ms);
    EXPECT_FALSE(compare(m, {}, 0).best_delta_ms);
}

TEST(Followup, the_record_reads_back_and_refuses_what_is_incomplete) {
    Remembered m{"2025-03-07 14:00", "ks_bmw_m3_e30", "monza", 4, 91234,
                 {Said{"Tyres", "Pressure", Severity::Warning, "Fronts over", {{"FL", 29.0f, 27.5f, "psi"}}}}};
    auto back = Remembered::from_text(m.to_text());
    ASSERT_TRUE(back) << back.message();
    EXPECT_EQ(*back, m);

    auto v = m.to_json();
    v.erase("laps");
    auto missing = Remembered::from_json(v);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.message(), "missing field `laps`");

    v = m.to_json();
    // The reader is lenient: it accepts a finding without parameters, a severity given as an
    // object keyed by its name, and unknown fields. A missing `laps` field, however, is refused
    // with a message.
    v["findings"][0].erase("parameters");
    v["findings"][0]["severity"] = {{"Critical", nullptr}};
    v["extra"] = 1;
    auto lenient = Remembered::from_json(v);
    ASSERT_TRUE(lenient) << lenient.message();
    EXPECT_TRUE(lenient->findings[0].parameters.empty());
    EXPECT_EQ(lenient->findings[0].severity, Severity::Critical);
}

}  // namespace

#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(FollowupStore, the_file_is_named_by_the_hash_of_car_and_track) {
    // The name is fixed per car and track pair, so the test compares it with literal strings.
    // Empty names still get a file name.
    EXPECT_EQ(store::file_name("ks_bmw_m3_e30", "monza"), "e9b5969bd57b1608.json");
    EXPECT_EQ(store::file_name("", ""), "af63d24c8601db8e.json");
    EXPECT_EQ(store::folder("/p"), fs::path("/p/followup"));
}

TEST(FollowupStore, a_session_reads_what_the_last_one_wrote) {
    auto dir = fs::temp_directory_path() / ("kw_followup_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto folder = store::folder(dir);
    std::vector<Recommendation> live{rec("Tyres", "Pressure", Severity::Warning)};
    std::vector<Recommendation> lap{rec("Driving", "Braking", Severity::Info), rec("tyres", "Wear", Severity::Critical)};
    // A time of 0 is counted as a lap but not as a best: 3 laps, best 93000.
    std::vector<std::int32_t> times{0, 95000, 93000};
    auto record = store::session_record("first", "ks_bmw_m3_e30", "monza", times, live, lap);
    EXPECT_EQ(record.laps, 3u);
    EXPECT_EQ(record.best_ms, 93000);
    // The live and lap findings are merged by component. The Critical tyre wear beats the Warning
    // tyre pressure, so two findings remain.
    ASSERT_EQ(record.findings.size(), 2u);
    EXPECT_EQ(record.findings[0].category, "Wear");
    ASSERT_TRUE(store::write(folder, record));
    EXPECT_TRUE(fs::exists(folder / "e9b5969bd57b1608.json"));

    EXPECT_EQ(store::read(folder, "ks_bmw_m3_e30", "monza", "second"), record);
    // A record is not read back by the session that wrote it, and it is not read back for a
    // different car.
    EXPECT_FALSE(store::read(folder, "ks_bmw_m3_e30", "monza", "first"));  // this very session
    EXPECT_FALSE(store::read(folder, "other", "monza", "second"));

    auto empty = record;
    empty.findings.clear();
    ASSERT_TRUE(store::write(folder, empty));
    // A record with no findings is written, but reading it then finds nothing.
    EXPECT_FALSE(store::read(folder, "ks_bmw_m3_e30", "monza", "second"));

    auto nameless = record;
    nameless.car.clear();
    ASSERT_TRUE(store::write(folder, nameless));
    // When the car name is empty, `write` still succeeds but creates no file.
    EXPECT_FALSE(fs::exists(folder / store::file_name("", "monza")));
    fs::remove_all(dir);
}

}  // namespace
