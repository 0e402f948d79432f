// The four live tabs through their screens: the placeholder while no session runs, their pages
// from a hand-filled live state, and the records tab's reading of the disk.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "src/screens/live_fixture.hpp"
#include "src/screens/live_screens.hpp"
#include "src/screens/registry.hpp"
#include "src/state/inner.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::screens {
namespace {

using testing::ScreenTest;

// The placeholder each live tab draws while the state holds no reading. The tests check both that
// it appears and that it is absent.
constexpr std::string_view WAITING = "waiting for the simulator";

// A session a few laps in: a sample, half a lap of history after a full one, laps and advice.
void fill(state::State& live) {
    // The state lock is held for all of fill, so inner() is written the same way the telemetry
    // thread would write it. The lock is released when fill returns.
    auto lock = live.lock();
    state::Inner& in = live.inner();
    in.reading = testing::assetto_corsa();
    in.reading->car.force_feedback = 1.08f;
    // Distance is i % 1000 / 1000, so the samples run from 0 to 0.999 and then again from 0 to
    // 0.499. That is one full lap followed by half a lap.
    for (int i = 0; i < 1500; ++i) {
        ac_core::analyzer::TelemetryPoint p;
        p.distance = static_cast<float>(i % 1000) / 1000.0f;
        p.speed = 180 + 90 * std::sin(p.distance * 12.6f);
        p.gas = 0.7f;
        in.history.push_back(p);
    }
    for (int i = 0; i < 3; ++i) {
        ac_core::analyzer::LapData l;
        l.lap_number = i + 1;
        l.lap_time_ms = 138000 + 500 * i;
        l.valid = true;
        in.laps.push_back(l);
    }
    ac_core::engineer::Recommendation r;
    r.category = "Clipping";
    r.message = "FFB Clipping: 12% of time";
    r.severity = ac_core::engineer::Severity::Warning;
    in.advice.push_back(r);
    // The share matches the 12 % in the advice message. The force_feedback value of 1.08 set above
    // is past 1, which counts as clipping.
    in.ffb_clipping = 0.12f;
    in.session_laps = 3;
}

// Each test gets a temporary directory holding one record before built_in builds the tabs, so the
// records tab can read it. live starts empty, so the tabs wait until fill is called.
class LiveScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        kwtest::write_text(dir / "records.json",
                           R"([{"car_id":"ks_bmw_m3_e30","track_name":"imola","track_config":"gp","time_ms":130000,)"
                           R"("driver_name":"me","date":"2024-06-02","source":"Local"}])");
        list = built_in(dir.path());
    }
    // Searches the built list by title and throws if none matches, so a mistyped title fails the
    // test rather than drawing nothing.
    Screen& tab(std::string_view title) {
        for (auto& s : list)
            if (s->title() == title) return *s;
        throw std::runtime_error("no such tab");
    }
    void draw(Screen& s) {
        h->frame([&](widgets::Ui& ui) { s.ui(ui, live); });
    }
    bool drew(std::string_view text) { return rec().drew_text(text); }

    kwtest::TempDir dir;
    Screens list;
    state::State live;
};

// A tab title, the view to open in it, and texts that prove the page itself was drawn. TELEMETRY
// appears twice because its two views draw different texts.
struct Tab {
    const char* title;
    std::size_t view;
    std::vector<const char*> page;  // texts only the filled page draws
};
const Tab TABS[] = {
    {"DASHBOARD", 0, {"THE CAR", "COCKPIT", "212", "WHAT TO FIX FIRST"}},
    {"TELEMETRY", 0, {"FL", "level 3"}},
    {"TELEMETRY", 1, {"SPEED AND REVS", "PEDALS", "GRIP"}},
    {"FFB", 0, {"WHAT THE ENGINEER MAKES OF IT", "FFB Clipping: 12% of time"}},
    {"RECORDS", 0, {"WHERE FROM", "LAPS", "3"}},
};

// For every tab, the waiting text must appear and none of the page texts may. After drawing, the
// test locks the state again to check it was released.
TEST_F(LiveScreens, each_live_tab_waits_while_no_session_runs) {
    for (const Tab& t : TABS) {
        Screen& s = tab(t.title);
        s.open_view(t.view);
        draw(s);
        EXPECT_TRUE(drew(WAITING)) << t.title << " " << t.view;
        for (const char* text : t.page) EXPECT_FALSE(drew(text)) << t.title << ": " << text;
        // The lock is given back: the telemetry thread can write again.
        EXPECT_TRUE(live.lock().owns_lock());
    }
}

// After fill, every tab and view must draw its own page texts and drop the waiting text.
TEST_F(LiveScreens, each_live_tab_draws_its_page_from_the_live_state) {
    fill(live);
    for (const Tab& t : TABS) {
        Screen& s = tab(t.title);
        s.open_view(t.view);
        draw(s);
        EXPECT_FALSE(drew(WAITING)) << t.title << " " << t.view;
        for (const char* text : t.page) EXPECT_TRUE(drew(text)) << t.title << " " << t.view << ": " << text;
        EXPECT_TRUE(live.lock().owns_lock());
    }
}

// The click lands 4 px inside the top-left corner of the "OVER THE LAP" text, on the view strip.
// This should switch the screen to view 1.
TEST_F(LiveScreens, telemetry_switches_views_by_its_strip) {
    fill(live);
    Screen& s = tab("TELEMETRY");
    draw(s);
    const auto* over = rec().text_op("OVER THE LAP");
    ASSERT_TRUE(over);
    h->click(ImVec2(over->a.x + 4, over->a.y + 4), [&](widgets::Ui& ui) { s.ui(ui, live); });
    EXPECT_EQ(s.current_view(), 1u);
    draw(s);
    EXPECT_TRUE(drew("SPEED AND REVS"));
}

// View 1 of the records tab is drawn from disk even with an empty live state. 130000 ms prints as
// "2:10.000", and the track and configuration are joined with " · ".
TEST_F(LiveScreens, everything_kept_lists_the_records_without_a_session) {
    Screen& s = tab("RECORDS");
    s.open_view(1);
    draw(s);
    EXPECT_FALSE(drew(WAITING));
    EXPECT_TRUE(drew("ks_bmw_m3_e30"));
    EXPECT_TRUE(drew("imola · gp"));
    EXPECT_TRUE(drew("2:10.000"));
}

// The loader counts its calls. Four frames in view 2 read once. An empty frame in between counts
// as leaving the tab, so the next draw reads a second time.
TEST_F(LiveScreens, past_sessions_reads_the_disk_once_per_visit_of_the_tab) {
    int reads = 0;
    auto s = make_records(dir.path(), [&] {
        ++reads;
        return std::vector<logbook::Session>{{"s1", "2024-06-02 20:00", "ks_bmw_m3_e30", "imola", 7, 121000}};
    });
    fill(live);
    s->open_view(2);
    for (int i = 0; i < 4; ++i) draw(*s);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(drew("2:01.000"));
    // Another tab was shown for a frame; coming back is a new visit.
    h->frame([](widgets::Ui&) {});
    draw(*s);
    draw(*s);
    EXPECT_EQ(reads, 2);
}

// After the save, the tyre window is 95–120, so 85 °C falls below it. The list built earlier keeps
// the old colour. Only a list rebuilt by built_in shows the new one, which shows the settings are
// read when the list is built.
TEST_F(LiveScreens, the_tabs_read_the_alert_settings_when_the_list_is_built) {
    // A tyre window moved off its defaults: 85 °C is now below it, drawn in another colour.
    fill(live);
    Screen& before = tab("TELEMETRY");
    draw(before);
    const auto* op = rec().text_op("85 °C");
    ASSERT_TRUE(op);
    Colour inside = op->colour;
    auto config = ac_core::config::AppConfig::load(dir.path());
    ASSERT_TRUE(config);
    ac_core::config::AppConfig c = config.value();
    c.alerts.tyre_temp_min = 95;
    c.alerts.tyre_temp_max = 120;
    ASSERT_TRUE(c.save(dir.path()));
    draw(before);
    EXPECT_EQ(rec().text_op("85 °C")->colour, inside);
    list = built_in(dir.path());
    draw(tab("TELEMETRY"));
    ASSERT_TRUE(rec().text_op("85 °C"));
    EXPECT_NE(rec().text_op("85 °C")->colour, inside);
}

}  // namespace
}  // namespace kerbwright::screens
