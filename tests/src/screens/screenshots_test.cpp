// Each live tab drawn from hand-filled live values in a real window on a private X server, kept
// as PNGs beside the build and checked not blank: the pages on their own, then the tabs' screens
// over a live state holding the same values.

#include <cmath>
#include <deque>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/screens/common/thin.hpp"
#include "src/screens/dashboard/page.hpp"
#include "src/screens/ffb/ffb_page.hpp"
#include "src/screens/live_fixture.hpp"
#include "src/screens/records/records_view.hpp"
#include "src/screens/registry.hpp"
#include "src/state/inner.hpp"
#include "src/screens/telemetry/now.hpp"
#include "src/screens/telemetry/over_the_lap.hpp"
#include "src/temp_dir.hpp"
#include "src/theme.hpp"
#include "src/widgets/tabs.hpp"
#include "tests/src/widgets/shot_window.hpp"

namespace kerbwright::screens {
namespace {

using ac_core::analyzer::LapData;
using ac_core::analyzer::TelemetryPoint;
namespace fs = std::filesystem;
using ac_core::games::reading::Reading;
using widgets::Ui;

// Holds one hand-made set of live values. It feeds the direct page calls and, through into(), the
// live state the built screens read, so both halves of the test draw the same numbers.
struct Filled {
    Reading sample = testing::assetto_corsa();
    std::deque<TelemetryPoint> history;
    std::vector<LapData> laps;
    std::vector<ac_core::engineer::Recommendation> advice;

    Filled() {
        sample.car.force_feedback = 1.08f;
        sample.car.damage = {0, 12, 0, 4, 0};
        sample.session.current_lap_ms = 61234;
        sample.session.last_lap_ms = 138456;
        sample.session.best_lap_ms = 137912;
        // The 4500 points wrap distance every 3000: indices 0..2999 make one full lap and the rest
        // restart at zero for half of another. Each channel is a sine of distance, so every trace
        // varies across the lap.
        for (int i = 0; i < 4500; ++i) {
            TelemetryPoint p;
            p.distance = static_cast<float>(i % 3000) / 3000.0f;
            p.speed = 180 + 90 * std::sin(p.distance * 12.6f);
            p.gas = 0.5f + 0.5f * std::sin(p.distance * 50);
            // Brake follows the negative half of the wave that drives gas, clamped at zero, so it
            // rises only where gas has dropped below half.
            p.brake = std::max(0.0f, -std::sin(p.distance * 50));
            p.steer = 0.6f * std::sin(p.distance * 30);
            p.lat_g = 1.8f * std::sin(p.distance * 40);
            p.slip_avg = 0.1f + 0.1f * std::sin(p.distance * 70);
            history.push_back(p);
        }
        for (int i = 0; i < 9; ++i) {
            LapData l;
            l.lap_number = i + 1;
            // (i * 7919) % 2500 spreads the nine lap times over 137500..139999 ms in no sorted
            // order. The lap with i == 3 (lap 4) is marked invalid.
            l.lap_time_ms = 137500 + (i * 7919) % 2500;
            l.valid = i != 3;
            l.understeer_count = i;
            laps.push_back(l);
        }
        ac_core::engineer::Recommendation r;
        r.component = "Force Feedback";
        r.category = "Clipping";
        r.message = "FFB Clipping: 6% of time";
        r.action = "Lower FFB Gain";
        r.severity = ac_core::engineer::Severity::Warning;
        r.confidence = 0.8f;
        advice.push_back(r);
    }
    // Writes every inner field while holding the lock from live.lock(). session_laps is set to the
    // number of kept laps, 9.
    void into(state::State& live) const {
        auto lock = live.lock();
        state::Inner& in = live.inner();
        in.reading = sample;
        for (const TelemetryPoint& p : history) in.history.push_back(p);
        in.laps = laps;
        in.advice = advice;
        in.ffb_clipping = 0.031f;
        in.session_laps = laps.size();
    }
    // Points into history from index 3000 on, which are the 1500 samples where distance restarts
    // at zero. The pointers stay usable only while history is left untouched.
    std::vector<const TelemetryPoint*> lap() const {
        std::vector<const TelemetryPoint*> out;
        for (std::size_t i = 3000; i < history.size(); ++i) out.push_back(&history[i]);
        return out;
    }
};

TEST(LiveScreenshots, each_live_tab_is_drawn_into_a_png) {
    widgets::ShotWindow shots("live");
    // An empty problem() means the window came up; otherwise the test stops here.
    ASSERT_EQ(shots.problem(), "");
    // Motion is reset and a default look settled before the theme is applied, and the matching
    // look::unsettle() is the test's last step.
    motion::reset();
    look::settle(look::Chosen{});
    theme::apply(shots.context(), &shots.fonts());

    kwtest::TempDir dir;
    // One local record in the temporary directory gives the RECORDS views an entry to show.
    kwtest::write_text(dir / "records.json",
                       R"([{"car_id":"ks_ferrari_488_gt3","track_name":"spa","track_config":"","time_ms":137100,)"
                       R"("driver_name":"me","date":"2024-06-01","source":"Local"}])");
    Filled f;
    // The lambda is the source of past sessions handed to RecordsView; here it returns two fixed
    // entries for the past-sessions view.
    records::RecordsView records(dir.path(), [] {
        return std::vector<logbook::Session>{{"s2", "2024-06-02 20:10", "ks_ferrari_488_gt3", "spa", 9, 137512},
                                             {"s1", "2024-06-01 19:40", "ks_ferrari_488_gt3", "spa", 12, 138020}};
    });
    ac_core::config::AlertsConfig alerts;
    ClassWindows w = resolve_windows(f.sample.fixed.car_model, 70, 105, 800);
    // Draws the sub-view strip with entry at as the current one before the page body, imitating
    // what a screen draws above its view.
    auto strip = [](Ui& ui, std::vector<std::string> views, std::size_t at) { widgets::tabs::sub_strip(ui, views, at); };
    struct Tab {
        const char* name;
        std::function<void(Ui&)> draw;
    };
    std::vector<Tab> tabs = {
        {"telemetry-now",
         [&](Ui& ui) {
             strip(ui, {"NOW", "OVER THE LAP"}, 0);
             telemetry::now(ui, f.sample, w);
         }},
        {"telemetry-over-the-lap",
         [&](Ui& ui) {
             strip(ui, {"NOW", "OVER THE LAP"}, 1);
             telemetry::over_the_lap(ui, thin(f.lap()));
         }},
        {"dashboard", [&](Ui& ui) { dashboard::page(ui, f.sample, f.advice, nullptr, 0, alerts); }},
        {"ffb", [&](Ui& ui) { ffb::page(ui, f.sample, f.advice, thin(f.history), f.laps, 0.031f); }},
        {"records-here-and-now",
         [&](Ui& ui) {
             // records is shared by all three records entries and keeps its open view between
             // shots. Each entry sets its view first, or it would inherit the previous entry's.
             records.open_view(0);
             records.strip(ui);
             records.locked(ui, &f.sample, f.laps, nullptr, {});
         }},
        {"records-everything-kept",
         [&](Ui& ui) {
             records.open_view(1);
             records.strip(ui);
             records.locked(ui, &f.sample, f.laps, nullptr, {});
         }},
        {"records-past-sessions",
         [&](Ui& ui) {
             records.open_view(2);
             records.strip(ui);
             records.past(ui, {true, 9}, "ks_ferrari_488_gt3", "spa");
         }},
    };
    // The second half draws the same values through the built screens: live receives Filled's
    // values, and built_in reads from the same directory as the records file.
    state::State live;
    f.into(live);
    Screens screens = built_in(dir.path());
    // Returns a draw function that finds every screen with the given title, opens the requested
    // view and lets it draw from live. title and view are copied because through returns before
    // the shots run, while screens and live are captured by reference and outlive the loop.
    auto through = [&](std::string_view title, std::size_t view) {
        return [&, title, view](Ui& ui) {
            for (auto& s : screens)
                if (s->title() == title) {
                    s->open_view(view);
                    s->ui(ui, live);
                }
        };
    };
    tabs.push_back({"screen-dashboard", through("DASHBOARD", 0)});
    tabs.push_back({"screen-telemetry-now", through("TELEMETRY", 0)});
    tabs.push_back({"screen-telemetry-over-the-lap", through("TELEMETRY", 1)});
    tabs.push_back({"screen-ffb", through("FFB", 0)});
    tabs.push_back({"screen-records-here-and-now", through("RECORDS", 0)});
    tabs.push_back({"screen-records-past-sessions", through("RECORDS", 2)});
    // PNGs go into a screenshots folder under the build directory, created if missing, and each is
    // named live-<tab>.png.
    fs::path out = fs::path(KW_BINARY_DIR) / "screenshots";
    fs::create_directories(out);
    for (const Tab& tab : tabs) {
        auto picture = shots.shoot(tab.draw);
        // blank() fails a shot that drew nothing, and the value returned by save must also exceed
        // 10000 for each file.
        EXPECT_FALSE(widgets::blank(picture)) << tab.name;
        fs::path file = out / (std::string("live-") + tab.name + ".png");
        EXPECT_GT(widgets::ShotWindow::save(file, picture), 10000u) << file;
    }
    look::unsettle();
}

}  // namespace
}  // namespace kerbwright::screens
