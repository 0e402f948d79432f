#pragma once
// The one place that says which screens exist and in what order: the eleven built-in tabs, then
// the screens of switched-on modules, a module screen taking the tab of the one it replaces.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/screens/screen.hpp"
#include "src/widgets/tabs.hpp"

namespace kerbwright::screens {

// The built-in screens in tab order: DASHBOARD, TELEMETRY, ENGINEER, ANALYSIS, STRATEGY, FFB,
// SETUP, RECORDS, GUIDE, SETTINGS, MODULES. The settings and records are read from the program's
// directory now, once per build of the list.
Screens built_in(const std::filesystem::path& program_dir);

// The built-ins with the module screens placed: a screen whose `replaces` names a title in the
// list so far takes that screen's place, every other one is appended.
Screens all_with(Screens module_screens, const std::filesystem::path& program_dir);

// The titles and views of the built-in tabs, without building a screen.
const std::vector<std::string>& built_in_titles();
using TitleViews = std::vector<std::pair<std::string, std::vector<std::string>>>;
const TitleViews& built_in_views();
// The views of the built-in tab with exactly this title; empty when there is none.
std::vector<std::string> views_of(std::string_view title);

// A screen a switched-on module contributes, with the module's name and summary.
struct Contribution {
    std::string name;
    std::string summary;
    std::unique_ptr<Screen> screen;
};
// One module tab per contributed screen that does not stand in for a built-in tab; the screens
// themselves are dropped (the shown ones come from their own build).
std::vector<widgets::tabs::Extra> module_tabs(std::vector<Contribution> contributions);

// After a rebuild: the first screen with the remembered title, else the first "MODULES", else 0.
std::size_t select_after_rebuild(const Screens& screens, const std::optional<std::string>& remembered);

}  // namespace kerbwright::screens
