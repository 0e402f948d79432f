/*
 * Tests Analysis. Each Reading goes through accept, which splits laps and writes finished ones to
 * a session folder, a records file and the followup memory. It also updates the shared State under
 * its lock. The fixture holds a scratch directory, a fake clock and a State. setup_in builds the
 * setup inside that directory, and the tests pass true where they want a demo analysis.
 */
#include "src/state/analysis.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "core/followup.hpp"
#include "core/scratch_dir.hpp"
#include "src/note.hpp"
#include "src/state/scripted.hpp"

namespace {

namespace fs = std::filesystem;
using kerbwright::state::Analysis;
using kerbwright::state::State;
using kw_test::Drive;

struct AnalysisTest : ::testing::Test {
    kw_test::ScratchDir dir;
    kw_test::FakeClock clock;
    State state;

    // Feeds whole laps of per_lap samples, advancing the fake clock 16 ms after each one. A lap
    // only ends when a sample of the next lap arrives, so callers add one more sample.
    void drive(Analysis& a, const Drive& d, int laps, int from_lap = 0) {
        for (int n = from_lap; n < from_lap + laps; ++n)
            for (int i = 0; i < d.per_lap; ++i) {
                a.accept(state, d.sample(n, i));
                clock.t += std::chrono::milliseconds(16);
            }
    }
    // Runs f on the inner state while holding the lock and returns its result, so checks happen
    // inside the lock.
    template <class F>
    auto with_inner(F f) {
        auto lock = state.lock();
        return f(state.inner());
    }
};

TEST_F(AnalysisTest, a_lap_ends_on_a_fall_of_more_than_half_a_lap_after_thirty_samples) {
    struct Case {
        const char* what;
        int buffered;
        float before, after;
        bool ends;
    };
    const Case cases[] = {
        {"line crossed after 40", 40, 0.998f, 0.002f, true},
        {"fall of 0.55", 40, 0.6f, 0.05f, true},
        {"fall of exactly a half", 40, 0.5f, 0.0f, false},
        {"only 30 samples", 30, 0.98f, 0.01f, false},
        {"31 samples", 31, 0.98f, 0.01f, true},
    };
    for (const auto& c : cases) {
        Analysis a(kw_test::setup_in(dir.path(), clock, true));
        Drive d;
        for (int i = 0; i < c.buffered; ++i) {
            auto r = d.sample(0, i);
            // Positions rise evenly to before over the buffered samples; with 40 samples and
            // 0.998, the last is 0.998. The next sample then falls to after. A lap ends only if
            // the fall is strictly more than 0.5 and more than 30 samples came before it. So 0.5
            // to 0.0 gives no lap, 30 samples give none, and 31 give one.
            r.session.track_position = c.before * static_cast<float>(i + 1) / static_cast<float>(c.buffered);
            a.accept(state, r);
        }
        auto r = d.sample(1, 0);
        r.session.track_position = c.after;
        a.accept(state, r);
        EXPECT_EQ(a.laps_turned(), c.ends ? 1 : 0) << c.what;
    }
}

TEST_F(AnalysisTest, finished_laps_reach_the_disk_and_the_live_state) {
    Analysis a(kw_test::setup_in(dir.path(), clock));
    Drive d;
    drive(a, d, 4);
    // A lap finishes only when a sample from the next lap arrives.
    a.accept(state, d.sample(4, 0));  // ends the fourth lap
    ASSERT_EQ(a.analyzer().laps().size(), 4u);
    ASSERT_TRUE(a.store().dir);
    auto folder = *a.store().dir;
    // Names carry the lap number and the time in ms; the Drive's laps get one second faster each,
    // from 89000 down to 86000.
    for (auto name : {"lap-001-89000.json", "lap-002-88000.json", "lap-003-87000.json", "lap-004-86000.json"})
        EXPECT_TRUE(fs::exists(folder / name)) << name;
    auto summary = kerbwright::sessions::Summary::from_json(
        *ac_core::json::parse(kw_test::read_file(folder / "session.json")));
    ASSERT_TRUE(summary.ok());
    EXPECT_EQ(summary->laps, 4u);
    EXPECT_EQ(summary->best_ms, 86000);

    auto records = kw_test::read_file(dir / "records.json");
    EXPECT_NE(records.find("\"time_ms\": 86000"), std::string::npos) << records;
    EXPECT_NE(records.find("\"source\": \"This session\""), std::string::npos);

    auto memory = dir / "followup" / ac_core::followup::store::file_name(d.car, d.track);
    ASSERT_TRUE(fs::exists(memory));
    auto remembered = ac_core::followup::Remembered::from_text(kw_test::read_file(memory));
    ASSERT_TRUE(remembered.ok()) << remembered.message();
    EXPECT_EQ(remembered->laps, 4u);

    with_inner([&](auto& in) {
        EXPECT_EQ(in.laps.size(), 4u);
        EXPECT_EQ(in.session_laps, std::optional<std::uint64_t>(4));
        EXPECT_EQ(in.game, "assetto_corsa");
        // History keeps every accepted sample: four laps of 250 plus the sample that ended the
        // fourth.
        EXPECT_EQ(in.history.size(), 4u * 250 + 1);
        EXPECT_FALSE(in.driven_line.empty());
        EXPECT_TRUE(in.reading && in.reading->session.completed_laps == 4);
        EXPECT_FALSE(in.frame_error);
        return 0;
    });
    // The in-game frame was written once per sample.
    auto frame = kw_test::read_file(dir / "frame");
    std::uint32_t sequence;
    std::memcpy(&sequence, frame.data() + 4, 4);
    // The frame's second 32-bit word is a sequence. 1001 samples give 2002, so with one write per
    // sample each write moves it by two.
    EXPECT_EQ(sequence, 2u * (4 * 250 + 1));
}

TEST_F(AnalysisTest, the_memory_is_written_only_at_a_lap_end) {
    Analysis a(kw_test::setup_in(dir.path(), clock));
    Drive d;
    drive(a, d, 1);
    a.accept(state, d.sample(1, 0));
    auto memory = dir / "followup" / ac_core::followup::store::file_name(d.car, d.track);
    ASSERT_TRUE(fs::exists(memory));
    // The memory is removed after the lap end; later mid-lap samples must not recreate it.
    fs::remove(memory);
    for (int i = 1; i < 100; ++i) a.accept(state, d.sample(1, i));
    EXPECT_FALSE(fs::exists(memory));
}

TEST_F(AnalysisTest, a_record_needs_the_lap_itself_valid_as_well_as_the_last_sample) {
    Analysis a(kw_test::setup_in(dir.path(), clock));
    Drive d;
    for (int i = 0; i < d.per_lap; ++i) {
        auto r = d.sample(0, i);
        // One invalid sample anywhere marks the whole lap invalid, even though the lap-end sample
        // reads valid.
        if (i == 100) r.session.lap_is_valid = false;  // a cut in the middle of the lap
        a.accept(state, r);
    }
    a.accept(state, d.sample(1, 0));  // the lap-end sample itself says valid
    ASSERT_EQ(a.analyzer().laps().size(), 1u);
    EXPECT_FALSE(a.analyzer().laps()[0].valid);
    EXPECT_FALSE(fs::exists(dir / "records.json"));
    // An invalid lap is kept out of records but still saved in the session.
    EXPECT_TRUE(fs::exists(*a.store().dir / "lap-001-89000.json"));  // still kept in the session
}

TEST_F(AnalysisTest, demo_and_watched_laps_leave_no_records_or_memory) {
    Analysis demo(kw_test::setup_in(dir.path(), clock, true));
    Drive d;
    drive(demo, d, 3);
    demo.accept(state, d.sample(3, 0));
    EXPECT_EQ(demo.analyzer().laps().size(), 3u);
    EXPECT_FALSE(fs::exists(dir / "sessions"));
    EXPECT_FALSE(fs::exists(dir / "records.json"));
    EXPECT_FALSE(fs::exists(dir / "followup"));

    State watched;
    Analysis watch(kw_test::setup_in(dir.path(), clock));
    // With live off, laps are still stored in a session, but no records or memory are written.
    watch.live = false;
    for (int n = 0; n < 3; ++n)
        for (int i = 0; i < d.per_lap; ++i) watch.accept(watched, d.sample(n, i));
    watch.accept(watched, d.sample(3, 0));
    EXPECT_TRUE(fs::exists(dir / "sessions"));  // a watched session's laps are still kept
    EXPECT_FALSE(fs::exists(dir / "records.json"));
    EXPECT_FALSE(fs::exists(dir / "followup"));
}

TEST_F(AnalysisTest, another_car_or_track_starts_a_new_session) {
    Analysis a(kw_test::setup_in(dir.path(), clock));
    Drive monza;
    drive(a, monza, 3);
    a.accept(state, monza.sample(3, 0));
    auto first = *a.store().dir;
    // This copies the drive and changes only the track, which must end the first session.
    Drive spa = monza;
    spa.track = "spa";
    drive(a, spa, 2);
    a.accept(state, spa.sample(2, 0));
    EXPECT_EQ(a.sessions_started(), 1u);
    ASSERT_TRUE(a.store().dir);
    // The second session gets a new folder; only its spa laps remain in the analyzer and the live
    // state, while the first session.json still reports three monza laps.
    EXPECT_NE(*a.store().dir, first);
    EXPECT_EQ(a.analyzer().laps().size(), 2u);
    for (const auto& l : a.analyzer().laps()) EXPECT_EQ(l.track_name, "spa");
    with_inner([](auto& in) {
        EXPECT_EQ(in.laps.size(), 2u);
        for (const auto& l : in.laps) EXPECT_EQ(l.track_name, "spa");
        return 0;
    });
    auto summary = kerbwright::sessions::Summary::from_json(
        *ac_core::json::parse(kw_test::read_file(first / "session.json")));
    EXPECT_EQ(summary->laps, 3u);
    EXPECT_EQ(summary->track, "monza");
}

TEST_F(AnalysisTest, the_demo_circuit_brings_its_own_facts_and_no_note) {
    Analysis a(kw_test::setup_in(dir.path(), clock, true));
    Drive d;
    d.track = "demo_circuit";
    // The demo circuit adds no note; the unknown track afterwards adds exactly one.
    auto before = kerbwright::note::count();
    a.accept(state, d.sample(0, 0));
    EXPECT_EQ(kerbwright::note::count(), before);
    with_inner([](auto& in) {
        EXPECT_EQ(in.track.folder, "the demo");
        // The demo road has 1024 points and no racing line.
        EXPECT_EQ(in.road.points.size(), 1024u);
        EXPECT_TRUE(in.line.empty());
        return 0;
    });
    Drive elsewhere;
    elsewhere.track = "nowhere_without_files";
    a.accept(state, elsewhere.sample(0, 1));
    EXPECT_EQ(kerbwright::note::count(), before + 1);  // no line for a track the game lacks
    EXPECT_EQ(kerbwright::note::everything().back(),
              "  No line for nowhere_without_files — the map and the corner names will be empty");
}

TEST_F(AnalysisTest, a_still_car_is_frozen_after_two_seconds) {
    Analysis a(kw_test::setup_in(dir.path(), clock, true));
    Drive d;
    auto r = d.sample(0, 10);
    // 126 identical samples 16 ms apart span 125 × 16 = 2000 ms, enough to set frozen_for; the
    // smallest change, one rpm, clears it.
    for (int i = 0; i <= 125; ++i) {
        a.accept(state, r);
        clock.t += std::chrono::milliseconds(16);
    }
    EXPECT_TRUE(with_inner([](auto& in) { return in.frozen_for.has_value(); }));
    r.car.rpm += 1;
    a.accept(state, r);
    EXPECT_FALSE(with_inner([](auto& in) { return in.frozen_for.has_value(); }));
}

TEST_F(AnalysisTest, an_unopenable_frame_is_reported_and_samples_still_flow) {
    auto setup = kw_test::setup_in(dir.path(), clock, true);
    // Pointing the broadcaster at a missing directory makes the system error text become
    // frame_error, while the reading is still stored.
    setup.broadcaster = ac_core::broadcast::shm::open_broadcaster(dir / "missing", "frame");
    Analysis a(std::move(setup));
    a.accept(state, Drive{}.sample(0, 0));
    with_inner([](auto& in) {
        EXPECT_EQ(in.frame_error, std::optional<std::string>("No such file or directory"));
        EXPECT_TRUE(in.reading);
        return 0;
    });
}

}  // namespace
