#pragma once
// The window's application object: what the toolkit drives once per frame. It owns the screens
// and the selected one, the game being read with its live state, the mirror once started, and
// the flags of this run.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config.hpp"
#include "src/app/live.hpp"
#include "src/app/window.hpp"
#include "src/bridge/start.hpp"
#include "src/launcher.hpp"
#include "src/report/report.hpp"
#include "src/update/check.hpp"
#include "src/screens/registry.hpp"
#include "src/widgets/tabs.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::app {

inline constexpr float STRIP_HEIGHT = 38.0f;
inline constexpr float TOP_BAR_HEIGHT = 46.0f;
inline constexpr float STATUS_HEIGHT = 26.0f;
inline constexpr std::string_view SCALE_MARKER = "scale-chosen";

// How the application reaches what lies outside the window; the defaults are the real ones.
struct Surroundings {
    // Asks the window for a frame; callable from any thread.
    std::function<void()> repaint = [] {};
    // Empty: the real telemetry source, asking `repaint` for frames.
    std::function<std::shared_ptr<state::State>(std::string_view game, bool demo)> start_source;
    std::function<void(state::State&)> stop_source = live::stop_source;
    // The list of screens, reading its settings from the program's directory given.
    std::function<screens::Screens(const std::filesystem::path&)> screens = [](const std::filesystem::path& dir) {
        return screens::all_with({}, dir);
    };
    std::function<std::vector<screens::Contribution>()> contributed = [] { return std::vector<screens::Contribution>{}; };
    std::filesystem::path program_dir = ac_core::config::app_dir();
    bridge::Surroundings mirror;
    // The newer published build, asked every frame of the launcher.
    std::function<std::optional<update::Manifest>()> published = [] { return launcher::published(); };
    // Opens an address in the browser.
    std::function<void(const std::string&)> open_link;
};

// The zoom for a monitor this many points high: its height over 1080, held to 0.75..2.5.
float zoom_for(float monitor_height);

class App {
public:
    using Clock = std::chrono::steady_clock;

    // The creator: runs once the window exists, before the first frame; never fails.
    static std::unique_ptr<App> create(Window& window, const widgets::Fonts* fonts, bool demo, bool framed,
                                       Surroundings around);
    ~App();

    // One frame over the whole display.
    void ui(widgets::Ui& ui);
    // Look slot 0 as red, green, blue and alpha 1.
    std::array<float, 4> clear_color() const;

    // The parts of the frame, in the order it runs them.
    void choose_zoom();
    void title_strip(widgets::Ui& ui);
    void resize_zones(const ImRect& whole);
    void top_bar(widgets::Ui& ui);
    void status_line(widgets::Ui& ui);
    void screen_area(widgets::Ui& ui, const ImRect& whole);
    void act(const launcher::Choice& choice);
    void crash_question(widgets::Ui& ui);
    void report_window(widgets::Ui& ui);
    // The screenshot the report asked for: the window's pixels, rows top to bottom.
    void picture_taken(const std::vector<std::uint8_t>& rgba, int width, int height);

    // The title strip's subtitle: "launcher" before START, then the selected tab's title.
    std::string subtitle() const;
    // How many of `screens` are main tabs (the rest are module tabs).
    std::size_t main_tabs() const;
    float seconds() const;

    Window& window;
    Surroundings around;
    screens::Screens screens;
    std::size_t selected = 0;
    std::string game;
    kerbwright::report::Report report;
    std::vector<widgets::tabs::Extra> module_tabs;
    std::optional<std::string> start_message;
    Clock::time_point started_at;
    std::shared_ptr<state::State> state;
    std::unique_ptr<bridge::linux::Bridge> bridge;
    bool demo = false;
    bool framed = false;
    bool started = false;
    bool scale_chosen = false;
    bool crash_asked = false;
    bool dash_on = false;
    bool callout_on = false;
    bool lan_open = false;

private:
    App(Window& w, Surroundings a) : window(w), around(std::move(a)) {}
    bool resizing_ = false;
    bool drag_armed_ = false;
};

}  // namespace kerbwright::app
