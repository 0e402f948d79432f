/*
 * Builds the window's screen list from one static table of built-in tabs, taken in table order. A
 * row with a maker becomes a live screen built from the configuration loaded from the program
 * directory; a row without one becomes a `Coming` placeholder carrying its title and view names.
 * Module screens are then applied in turn: each either overwrites the entry whose title matches
 * its `replaces` or is appended. The title and view lookups read the same table without building
 * any screen, and `select_after_rebuild` picks the tab to show in a newly built list.
 */
#include "src/screens/registry.hpp"

#include <algorithm>

#include "core/config.hpp"
#include "src/screens/coming.hpp"
#include "src/screens/live_screens.hpp"

namespace kerbwright::screens {
namespace {

using ac_core::config::AppConfig;

// What a screen may copy from when the list is built.
struct Built {
    // Both members refer to locals of `built_in`, which end when it returns, so a maker must copy
    // whatever its screen keeps rather than hold these references.
    const AppConfig& config;
    const std::filesystem::path& program_dir;
};
using Make = std::unique_ptr<Screen> (*)(const Built&);

// `views` feeds `built_in_views` and the `Coming` placeholder; a live screen reports its own views
// through `Screen::views`, which nothing here compares with this list.
struct Tab {
    std::string_view title;
    std::vector<std::string> views;
    Make make = nullptr;  // none: the tab is built as `Coming`
};

// A function-local static, built on the first call and shared by every later caller; its order is
// the tab order.
const std::vector<Tab>& tabs() {
    static const std::vector<Tab> table = {
        {"DASHBOARD", {}, [](const Built& b) { return make_dashboard(b.config.alerts); }},
        {"TELEMETRY", {"NOW", "OVER THE LAP"}, [](const Built& b) { return make_telemetry(b.config.alerts); }},
        {"ENGINEER", {"LIVE FEED", "POST-STINT", "PRESSURES"}},
        {"ANALYSIS",
         {"OVERVIEW", "ALL CHANNELS", "TRACES", "MAP", "CORNERS", "BRAKING", "DYNAMICS", "ENGINE", "CONSISTENCY"}},
        {"STRATEGY", {}},
        {"FFB", {}, [](const Built&) { return make_ffb(); }},
        {"SETUP", {"ON DISK", "SETUP CLOUD"}},
        {"RECORDS",
         {"HERE AND NOW", "EVERYTHING KEPT", "PAST SESSIONS"},
         [](const Built& b) { return make_records(b.program_dir); }},
        {"GUIDE", {}},
        {"SETTINGS", {"DISPLAY", "ENGINEER", "IN-GAME PANEL", "SHARING", "SYSTEM", "ABOUT"}},
        {"MODULES", {}},
    };
    return table;
}

}  // namespace

Screens built_in(const std::filesystem::path& program_dir) {
    auto loaded = AppConfig::load(program_dir);
    // A configuration that fails to load is replaced by the defaults, and the failure is not
    // reported.
    const AppConfig config = loaded ? loaded.value() : AppConfig{};
    const Built built{config, program_dir};
    Screens out;
    for (const Tab& t : tabs()) {
        if (t.make)
            out.push_back(t.make(built));
        else
            out.push_back(std::make_unique<Coming>(std::string(t.title), t.views));
    }
    return out;
}

// Matching is by current title, so order matters: if two modules both replace "TELEMETRY" and the
// first one's title is not "TELEMETRY", the second finds nothing and is appended.
Screens all_with(Screens module_screens, const std::filesystem::path& program_dir) {
    Screens list = built_in(program_dir);
    for (auto& m : module_screens) {
        std::optional<std::string> r = m->replaces();
        auto same = list.end();
        // With no `replaces`, `same` stays at `end()` and the screen is appended.
        if (r)
            same = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s->title() == *r; });
        if (same != list.end())
            *same = std::move(m);
        else
            list.push_back(std::move(m));
    }
    return list;
}

const std::vector<std::string>& built_in_titles() {
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> out;
        for (const Tab& t : tabs()) out.emplace_back(t.title);
        return out;
    }();
    return titles;
}

const TitleViews& built_in_views() {
    static const TitleViews views = [] {
        TitleViews out;
        for (const Tab& t : tabs()) out.emplace_back(std::string(t.title), t.views);
        return out;
    }();
    return views;
}

// Linear search with exact, case-sensitive comparison; a match returns a copy of the views.
std::vector<std::string> views_of(std::string_view title) {
    for (const auto& [t, views] : built_in_views())
        if (t == title) return views;
    return {};
}

// The contributions are taken by value, so their screens are destroyed when this returns.
std::vector<widgets::tabs::Extra> module_tabs(std::vector<Contribution> contributions) {
    std::vector<widgets::tabs::Extra> out;
    for (Contribution& c : contributions)
        if (!c.screen->replaces()) out.push_back({c.screen->title(), c.name, c.summary});
    return out;
}

// Example: remembered "RECORDS" in the built-in list gives 7; remembered nothing and no "MODULES"
// gives 0, even for an empty list.
std::size_t select_after_rebuild(const Screens& screens, const std::optional<std::string>& remembered) {
    auto index_of = [&](std::string_view title) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < screens.size(); ++i)
            if (screens[i]->title() == title) return i;
        return std::nullopt;
    };
    if (remembered)
        if (auto i = index_of(*remembered)) return *i;
    return index_of("MODULES").value_or(0);
}

}  // namespace kerbwright::screens
