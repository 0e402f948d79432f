/*
 * Tests the telemetry thread that spawn starts. A scripted game feeds it readings through the
 * make_source hook. The test reads the shared state under its lock until the history, the reading
 * and the round counts reach the expected values. The Outside hooks replace the app directory,
 * clock, pause and per-round callback, so each test controls the timing. The first test checks
 * that the thread follows the game, drops the reading when the game stops and picks it up again.
 * The second runs the demo on a fake clock and checks that resident memory stays flat once the
 * history is full.
 */
#include "src/source.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <deque>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/scratch_dir.hpp"
#include "src/state/scripted.hpp"

namespace {

using namespace std::chrono_literals;
using ac_core::games::reading::Reading;

// A game that plays a shared script: each poll takes the next entry; an empty entry is a
// round in which the pages gave nothing.
struct Script {
    // Guards entries, because poll runs on the source thread while the test appends from its own
    // thread.
    std::mutex mutex;
    std::deque<std::optional<Reading>> entries;
    // Counts the sources make_source has built; it is atomic because the thread increments it
    // while the test reads it.
    std::atomic<int> made{0};
};

class ScriptedGame : public ac_core::games::Source {
public:
    explicit ScriptedGame(Script& s) : s_(s) {}
    std::string_view id() const override { return "assetto_corsa"; }
    ac_core::games::Capabilities capabilities() const override { return {}; }
    // Takes the front entry under the lock; an empty queue and a nullopt entry both return
    // nullopt, so running out of script looks like a round with nothing.
    std::optional<Reading> poll() override {
        std::lock_guard lock(s_.mutex);
        if (s_.entries.empty()) return std::nullopt;
        auto r = std::move(s_.entries.front());
        s_.entries.pop_front();
        return r;
    }

private:
    Script& s_;
};

// Checks pred about once a millisecond for up to 4000 tries, roughly four seconds, then returns
// one last evaluation so a success on the final try still counts.
template <class Pred>
bool wait_for(Pred pred) {
    for (int i = 0; i < 4000 && !pred(); ++i) std::this_thread::sleep_for(1ms);
    return pred();
}

TEST(TelemetrySource, follows_the_game_clears_when_it_stops_and_picks_up_again) {
    kw_test::ScratchDir dir;
    Script script;
    kw_test::Drive drive;
    {
        std::lock_guard lock(script.mutex);
        // These 40 driving samples should all land in history, which the first wait checks.
        for (int i = 0; i < 40; ++i) script.entries.push_back(drive.sample(0, i));
        Reading menus;  // no car, no engine limit: not a sample
        script.entries.push_back(menus);
        script.entries.push_back(std::nullopt);  // the game closed
    }
    std::atomic<int> rounds{0};
    kerbwright::source::Outside o;
    o.app_dir = [&] { return dir.path(); };
    o.frame_dir = dir.path();
    // Each call wraps the same script in a fresh ScriptedGame, so the queue carries on across
    // reconnects and made counts every reconnect.
    o.make_source = [&](std::string_view) -> ac_core::Result<ac_core::games::SourcePtr> {
        ++script.made;
        return ac_core::games::SourcePtr(std::make_unique<ScriptedGame>(script));
    };
    // A 1 ms real sleep keeps rounds slow enough for the waits to catch each intermediate state.
    o.pause = [] { std::this_thread::sleep_for(1ms); };
    o.ac_root = [](const auto&) { return std::optional<std::filesystem::path>(); };
    // Counting rounds lets the end of the test check that the thread stops.
    o.after_round = [&](const auto&) { ++rounds; };
    auto state = kerbwright::source::spawn("assetto_corsa", false, o);
    auto reading_present = [&] {
        auto lock = state->lock();
        return state->inner().reading.has_value();
    };
    auto history = [&] {
        auto lock = state->lock();
        return state->inner().history.size();
    };
    // First all 40 samples must reach history; then the menu reading and the closed game must
    // clear the reading.
    ASSERT_TRUE(wait_for([&] { return history() == 40; }));
    ASSERT_TRUE(wait_for([&] { return !reading_present(); }));
    // With the queue empty, at least three more sources must be built, showing the thread keeps
    // reconnecting.
    int made_before = script.made;
    EXPECT_TRUE(wait_for([&] { return script.made > made_before + 2; }));  // a new source every round
    {
        std::lock_guard lock(script.mutex);
        for (int i = 40; i < 60; ++i) script.entries.push_back(drive.sample(0, i));
        // The car then sits still, so the reading stays while the test looks.
        for (int i = 0; i < 100000; ++i) script.entries.push_back(drive.sample(0, 60));
    }
    // After the script resumes, history passes 60 and a reading is present again.
    EXPECT_TRUE(wait_for([&] { return history() > 60 && reading_present(); })) << history();
    {
        auto lock = state->lock();
        EXPECT_EQ(state->inner().game, "assetto_corsa");
        // Index 59 holds sample 59, because the menu entry and the empty round added nothing to
        // history, so its distance is that sample's track position.
        EXPECT_EQ(state->inner().history[59].distance, drive.sample(0, 59).session.track_position);
    }
    // After end, at most one more round may finish: the one already in flight.
    state->end();
    int at_end = rounds;
    std::this_thread::sleep_for(20ms);
    EXPECT_LE(rounds - at_end, 1);
}

// The second field of /proc/self/statm is resident size in pages; multiplying by the page size in
// KiB gives resident KiB.
long resident_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A hundred demo laps at full speed: the clock moves 16 ms a round without sleeping.
TEST(TelemetrySource, demo_soak_keeps_memory_flat_once_the_history_is_full) {
    kw_test::ScratchDir dir;
    // The fake clock starts at 3,600,000 ms. Each pause adds 16 ms instead of sleeping, so the
    // demo runs as fast as the loop can spin.
    std::atomic<std::int64_t> fake_ms{3'600'000};
    std::atomic<bool> done{false};
    std::atomic<long> at_20{0}, at_100{0};
    std::atomic<std::size_t> lap_bytes{0};
    kerbwright::source::Outside o;
    o.app_dir = [&] { return dir.path(); };
    o.frame_dir = dir.path();
    o.now = [&] { return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(fake_ms.load()); };
    o.pause = [&] { fake_ms += 16; };
    o.ac_root = [](const auto&) { return std::optional<std::filesystem::path>(); };
    std::shared_ptr<kerbwright::state::State> state;
    // Records resident memory at lap 20 and again at lap 100, along with the byte size of the last
    // lap's trace. It then sets done so the main thread stops waiting.
    o.after_round = [&](const kerbwright::state::Analysis& a) {
        if (a.laps_turned() == 20 && at_20 == 0) at_20 = resident_kib();
        if (a.laps_turned() >= 100 && !done) {
            at_100 = resident_kib();
            const auto& last = a.analyzer().laps().back();
            lap_bytes = last.telemetry_trace.size() * sizeof(last.telemetry_trace[0]);
            done = true;
        }
    };
    state = kerbwright::source::spawn("assetto_corsa", true, o);
    // Waits up to about a minute, in 1 ms steps.
    for (int i = 0; i < 60000 && !done; ++i) std::this_thread::sleep_for(1ms);
    state->end();
    ASSERT_TRUE(done) << "the demo did not drive 100 laps in time";
    {
        auto lock = state->lock();
        // History is capped at 9000 entries, however many laps were driven.
        EXPECT_EQ(state->inner().history.size(), 9000u);
        EXPECT_GE(state->inner().laps.size(), 100u);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "sessions"));
    // Beyond the laps themselves (kept twice: the analysis and the live state), nothing grows.
    long laps_kib = static_cast<long>(80 * 2 * lap_bytes / 1024);
    EXPECT_LT(at_100 - at_20, laps_kib * 3 / 2 + 16 * 1024) << "lap trace " << lap_bytes << " bytes";
}

}  // namespace
