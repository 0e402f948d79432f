// The whole lap-end path over a scripted stream: laps built, stored, offered to the records,
// remembered, measured and debriefed, with every file in the given program directory.
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "core/debrief.hpp"
#include "core/driver_vs_car.hpp"
#include "core/followup.hpp"
#include "core/lap_stream.hpp"
#include "core/laps.hpp"
#include "core/records.hpp"
#include "core/repeatability.hpp"

using namespace ac_core;
namespace fs = std::filesystem;

namespace {

TEST(LapEnd, laps_records_and_memory_land_in_the_program_directory) {
    // The process id in the name keeps concurrent runs from sharing a directory. The directory is
    // cleared first and removed at the end.
    const fs::path dir = fs::temp_directory_path() / ("kw_lap_end_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    kw_test::Turnover t;
    // Lap 3 is the quickest: every lap time is 16 s on the clock, so only the records see it.
    t.drive(4, [](int lap, int i, kw_test::TestRing::Sample& s) {
        // A lap takes the last_lap_ms of the sample that ends it, which is the first sample of the
        // next lap. So the 15900 set on lap 4 belongs to lap 3, and lap 1 gets lap 2's 16000.
        if (lap >= 2) s.session.last_lap_ms = 16000 - 100 * (lap == 4);
        // This puts slip on wheel 3 for samples 300 to 319 of even laps.
        if (i >= 300 && i < 320 && lap % 2 == 0) s.car.wheel_slip[3] = 0.5f;
    });
    const auto& laps = t.analyzer.laps();
    // Four laps come out because drive sends one sample of a fifth lap, which closes lap 4.
    ASSERT_EQ(laps.size(), 4u);

    auto store = laps::LapStore::in_program_dir(dir);
    for (const auto& lap : laps) {
        auto path = store.save(lap);
        ASSERT_TRUE(path) << path.message();
        EXPECT_EQ(path->parent_path(), dir / "saved_laps");
        std::ifstream in(*path);
        auto back = analyzer::LapData::from_text(std::string(std::istreambuf_iterator<char>(in), {}));
        ASSERT_TRUE(back) << back.message();
        EXPECT_EQ(*back, lap);
    }
    EXPECT_EQ(store.list().size(), 4u);

    // Every lap has the same car and track, so one record is kept at 15900. A fresh manager reads
    // it back from records.json, showing it was stored.
    records::RecordManager records(dir);
    for (const auto& lap : laps)
        records.submit({lap.car_model, lap.track_name, "", lap.lap_time_ms, "Driver", records::today(), "This session"});
    records::RecordManager reread(dir);
    ASSERT_EQ(reread.count(), 1u);
    EXPECT_EQ(reread.records().begin()->second.time_ms, 15900);
    EXPECT_TRUE(fs::exists(dir / "records.json"));

    auto advice = debrief::debrief(laps.back(), t.settings);
    std::vector<std::int32_t> times;
    for (const auto& l : laps) times.push_back(l.lap_time_ms);
    auto memory = followup::store::session_record("2025-03-07 14:00", laps[0].car_model, laps[0].track_name,
                                                  times, {}, advice);
    ASSERT_TRUE(followup::store::write(followup::store::folder(dir), memory));
    // The memory file's name comes from the car and track passed to Turnover.
    auto name = followup::store::file_name("ks_test_gt3", "test_ring");
    EXPECT_TRUE(fs::exists(dir / "followup" / name));

    // Section 0 has zero spread and worst() is empty.
    auto rep = repeatability::Repeatability::measure(laps);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->laps, 4u);
    ASSERT_EQ(rep->sections.size(), 2u);
    EXPECT_EQ(rep->sections[0].spread_ms, 0);
    EXPECT_TRUE(rep->worst().empty());

    // assess returns a variant, and the list of verdicts is expected here.
    auto verdicts = driver_vs_car::assess(laps);
    ASSERT_TRUE(std::holds_alternative<std::vector<driver_vs_car::Verdict>>(verdicts));
    fs::remove_all(dir);
}

}  // namespace
