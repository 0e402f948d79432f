/*
 * Checks the screen registry: the eleven built-in tabs and their sub-views, how module screens are
 * merged into that list by the tab title they name in replaces(), which contributions become
 * entries in the module tab list, and which index is selected after the list is rebuilt. Stand is
 * a minimal Screen whose title and replaces() are set by hand. titles() reduces a built list to
 * its titles, so a whole order can be compared in one check.
 */
#include <gtest/gtest.h>

#include "src/screens/registry.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::screens {
namespace {

// A module's screen, optionally standing in for a tab.
class Stand : public Screen {
public:
    Stand(std::string title, std::optional<std::string> replaces) : title_(std::move(title)), replaces_(std::move(replaces)) {}
    std::string title() const override { return title_; }
    std::optional<std::string> replaces() const override { return replaces_; }
    // Draws nothing, because the tests here only check titles, positions and views.
    void ui(widgets::Ui&, state::State&) override {}

private:
    std::string title_;
    std::optional<std::string> replaces_;
};

// The result keeps list order, so comparing it with ELEVEN checks both which tabs are present and
// where they sit.
std::vector<std::string> titles(const Screens& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->title());
    return out;
}

// The list reads its settings from a program directory of the test's own.
class Registry : public ::testing::Test {
protected:
    // Hands the module screens to all_with together with this test's directory. Called with no
    // argument, it yields the built-in list alone.
    Screens all(Screens mods = {}) { return all_with(std::move(mods), dir.path()); }
    kwtest::TempDir dir;
};

// Indices used below come from this order: 1 is TELEMETRY, 3 is ANALYSIS, 7 is RECORDS and 10 is
// MODULES.
const std::vector<std::string> ELEVEN = {"DASHBOARD", "TELEMETRY", "ENGINEER", "ANALYSIS", "STRATEGY", "FFB",
                                         "SETUP",     "RECORDS",   "GUIDE",    "SETTINGS", "MODULES"};

TEST_F(Registry, without_modules_the_list_is_the_eleven_built_in_tabs_in_order) {
    EXPECT_EQ(titles(all()), ELEVEN);
    EXPECT_EQ(built_in_titles(), ELEVEN);
}

// Pairs each built screen with the entry at the same index in built_in_views(), so the table and
// the built list must agree in order as well as in length.
TEST_F(Registry, every_built_screen_has_the_views_the_table_lists_for_its_tab) {
    auto list = built_in(dir.path());
    ASSERT_EQ(list.size(), built_in_views().size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->title(), built_in_views()[i].first);
        EXPECT_EQ(list[i]->views(), built_in_views()[i].second) << list[i]->title();
    }
}

// Lookup is by exact, case-sensitive title: "Setup" finds nothing, and a tab without sub-views
// such as GUIDE gives an empty list rather than failing.
TEST_F(Registry, views_of_a_tab_by_exact_title) {
    EXPECT_EQ(views_of("SETUP"), (std::vector<std::string>{"ON DISK", "SETUP CLOUD"}));
    EXPECT_TRUE(views_of("Setup").empty());
    EXPECT_TRUE(views_of("GUIDE").empty());
    EXPECT_EQ(views_of("ANALYSIS").size(), 9u);
    EXPECT_EQ(views_of("ANALYSIS").back(), "CONSISTENCY");
    EXPECT_EQ(views_of("SETTINGS").front(), "DISPLAY");
    EXPECT_EQ(views_of("RECORDS"), (std::vector<std::string>{"HERE AND NOW", "EVERYTHING KEPT", "PAST SESSIONS"}));
    ASSERT_EQ(built_in_views().size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(built_in_views()[i].first, ELEVEN[i]);
}

// MY TELEMETRY takes slot 1 from TELEMETRY, then BETTER replaces MY TELEMETRY in that same slot,
// so a replacement can chain onto another module's screen. CIRCUIT names no tab and ORPHAN names a
// title that never appears, so both are appended after MODULES in the order given.
TEST_F(Registry, module_screens_take_the_tab_they_replace_or_come_after_modules) {
    Screens mods;
    mods.push_back(std::make_unique<Stand>("MY TELEMETRY", "TELEMETRY"));
    mods.push_back(std::make_unique<Stand>("CIRCUIT", std::nullopt));
    mods.push_back(std::make_unique<Stand>("BETTER", "MY TELEMETRY"));
    mods.push_back(std::make_unique<Stand>("ORPHAN", "NO SUCH TAB"));
    std::vector<std::string> want = ELEVEN;
    want[1] = "BETTER";
    want.push_back("CIRCUIT");
    want.push_back("ORPHAN");
    EXPECT_EQ(titles(all(std::move(mods))), want);
}

// Slot 3 is ANALYSIS in ELEVEN. After the swap it holds DASH, yet views_of still reports nine
// views for ANALYSIS, so the view table is keyed by title and a replacement does not rewrite it.
TEST_F(Registry, a_replacing_module_screen_leaves_the_built_in_views_alone) {
    Screens mods;
    mods.push_back(std::make_unique<Stand>("DASH", "ANALYSIS"));
    auto list = all(std::move(mods));
    EXPECT_EQ(list[3]->title(), "DASH");
    EXPECT_EQ(views_of("ANALYSIS").size(), 9u);
}

// Only contributions whose screen replaces nothing become module tabs. qel's DASH stands in for
// ANALYSIS and is dropped, while the survivors keep their order and carry their module name and
// summary across.
TEST_F(Registry, module_tabs_skip_screens_that_stand_in_for_a_tab) {
    std::vector<Contribution> c;
    c.push_back({"circuit", "the track in 3D", std::make_unique<Stand>("CIRCUIT", std::nullopt)});
    c.push_back({"qel", "your screens", std::make_unique<Stand>("DASH", "ANALYSIS")});
    c.push_back({"lan", "share a session", std::make_unique<Stand>("LAN", std::nullopt)});
    auto tabs = module_tabs(std::move(c));
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].title, "CIRCUIT");
    EXPECT_EQ(tabs[0].module, "circuit");
    EXPECT_EQ(tabs[0].summary, "the track in 3D");
    EXPECT_EQ(tabs[1].title, "LAN");
}

// With CIRCUIT appended the list has twelve entries. A remembered title that still exists gives
// its own index (11), an unknown or absent title falls back to MODULES at 10, and a list without
// MODULES falls back to 0.
TEST_F(Registry, selection_after_a_rebuild_keeps_the_title_else_modules_else_the_first) {
    Screens mods;
    mods.push_back(std::make_unique<Stand>("CIRCUIT", std::nullopt));
    auto list = all(std::move(mods));
    EXPECT_EQ(select_after_rebuild(list, "CIRCUIT"), 11u);
    EXPECT_EQ(select_after_rebuild(list, "LIBRARY"), 10u);
    EXPECT_EQ(select_after_rebuild(list, std::nullopt), 10u);
    Screens none;
    none.push_back(std::make_unique<Stand>("ONLY", std::nullopt));
    EXPECT_EQ(select_after_rebuild(none, "GONE"), 0u);
}

// TELEMETRY accepts view 1 but ignores 3, RECORDS accepts 2, and DASHBOARD stays at 0 when asked
// for 5, so an out-of-range request is dropped rather than clamped.
TEST_F(Registry, open_view_past_the_last_view_leaves_the_view_unchanged) {
    auto list = built_in(dir.path());
    Screen& telemetry = *list[1];
    telemetry.open_view(1);
    EXPECT_EQ(telemetry.current_view(), 1u);
    telemetry.open_view(3);
    EXPECT_EQ(telemetry.current_view(), 1u);
    Screen& records = *list[7];
    records.open_view(2);
    EXPECT_EQ(records.current_view(), 2u);
    list[0]->open_view(5);
    EXPECT_EQ(list[0]->current_view(), 0u);
}

}  // namespace
}  // namespace kerbwright::screens
