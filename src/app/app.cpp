/*
 * Builds the application object and draws each frame of the window. create wires the surroundings
 * into a fresh App, picks the offered game from the saved config and starts its telemetry source.
 * ui then runs once per frame: it chooses a zoom once, asks the crash question, and lays out
 * full-width panels. Those are the title strip when unframed, then either the launcher or, after
 * START, the top bar, status line, report window and screen area. The launcher's choice goes
 * through act, which may swap the telemetry source, close the window, open a link or start the
 * mirror. The crash question and the report are popups drawn by the shared modal helper, which
 * also reports clicks beside them.
 */
#include "src/app/app.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "src/app/repaint.hpp"
#include "src/crashed.hpp"
#include "src/report/window.hpp"
#include "src/widgets/png.hpp"
#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/splash.hpp"
#include "src/theme.hpp"

namespace kerbwright::app {

using namespace widgets;

// Example: a 2160-point monitor gives 2.0; 720 gives 0.667, raised to 0.75; 4320 gives 4.0, held
// to 2.5.
float zoom_for(float monitor_height) { return std::min(2.5f, std::max(0.75f, monitor_height / 1080.0f)); }

// A config that fails to load gives launcher::offered an empty string; the telemetry source is
// started only once the game and the default start_source are settled.
std::unique_ptr<App> App::create(Window& window, const Fonts* fonts, bool demo, bool framed, Surroundings around) {
    std::unique_ptr<App> app(new App(window, std::move(around)));
    const std::filesystem::path& dir = app->around.program_dir;
    // No module is switched on in this build: motion and look take their plain values.
    motion::Feel::set(false, motion::file(dir));
    look::set(false, look::file(dir));
    if (ImGuiContext* ctx = ImGui::GetCurrentContext()) theme::apply(*ctx, fonts);
    auto config = ac_core::config::AppConfig::load(dir);
    app->game = launcher::offered(config ? config.value().game : std::string());
    app->screens = app->around.screens(dir);
    // With no start_source from the caller, the real one is used, holding its own copy of repaint
    // so the source can ask the window for frames.
    if (!app->around.start_source) {
        auto repaint = app->around.repaint;
        app->around.start_source = [repaint](std::string_view game, bool demo) {
            return live::start_source(game, demo, repaint);
        };
    }
    app->state = app->around.start_source(app->game, demo);
    app->started_at = Clock::now();
    app->report.crash = kerbwright::report::starting_crash(dir);
    app->module_tabs = screens::module_tabs(app->around.contributed());
    app->demo = demo;
    app->framed = framed;
    return app;
}

App::~App() {
    // The screens go first (they may hold workers), then the mirror is told to exit.
    screens.clear();
    bridge.reset();
}

std::array<float, 4> App::clear_color() const {
    Colour c = look::colour(0);
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

float App::seconds() const {
    auto now = Clock::now();
    // A start time later than now gives 0 instead of a negative count.
    if (now < started_at) return 0.0f;
    return std::chrono::duration<float>(now - started_at).count();
}

std::string App::subtitle() const {
    if (!started) return "launcher";
    // An out-of-range selection gives an empty subtitle rather than indexing past the end.
    return selected < screens.size() ? screens[selected]->title() : std::string();
}

std::size_t App::main_tabs() const {
    // The unsigned difference would wrap with fewer screens than module tabs, so that case gives
    // 0. Example: 7 screens and 2 module tabs give 5 main tabs.
    return screens.size() >= module_tabs.size() ? screens.size() - module_tabs.size() : 0;
}

// Runs every frame but decides once per program directory: the marker file records that a zoom was
// chosen, and later launches keep whatever zoom the window has.
void App::choose_zoom() {
    if (scale_chosen) return;
    std::filesystem::path marker = around.program_dir / SCALE_MARKER;
    std::error_code ec;
    // symlink_status with an error code does not throw; a status error counts as no marker.
    if (std::filesystem::exists(std::filesystem::symlink_status(marker, ec))) {
        scale_chosen = true;
        return;
    }
    std::optional<ImVec2> monitor = window.monitor_size();
    // Without a known monitor size nothing is decided, and the check repeats next frame.
    if (!monitor) return;
    scale_chosen = true;
    // Directory and write errors are not acted on; the zoom below is applied this run either way.
    std::filesystem::create_directories(marker.parent_path(), ec);
    std::ofstream(marker, std::ios::binary) << "the scale was chosen for this screen once\n";
    float zoom = zoom_for(monitor->y);
    // The 0.01 tolerance skips set_zoom when the window already has about that zoom.
    if (std::fabs(zoom - window.zoom()) > 0.01f) window.set_zoom(zoom);
}

void App::act(const launcher::Choice& choice) {
    using Kind = launcher::Choice::Kind;
    if (choice.kind == Kind::Game) {
        // The new source starts before the old one is stopped and replaces it only afterwards; the
        // shared_ptr keeps the old state alive for any other holder.
        std::shared_ptr<state::State> fresh = around.start_source(choice.game, demo);
        if (state) around.stop_source(*state);
        state = std::move(fresh);
        game = choice.game;
    }
    if (choice.close_window) window.close();
    if (choice.open && around.open_link) around.open_link(*choice.open);
    // START switches ui from the launcher to the tab layout from the next frame and has
    // start_mirror work with bridge and start_message, which the status line shows.
    if (choice.kind == Kind::Start) {
        started = true;
        bridge::start_mirror(demo, launcher::shown_game(game).supported()->steam_app_id, bridge, start_message,
                             around.mirror);
    }
}

namespace {

// The bands never overlap, so being brought to the front on a click changes nothing they show.
constexpr ImGuiWindowFlags PANEL = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoFocusOnAppearing;

// A full-width band of the window as a panel of its own.
template <class F>
void panel(const char* id, const ImRect& r, Colour fill, F&& body) {
    // Each panel is a borderless, unpadded, square ImGui window placed exactly on r; the pushes
    // are popped right after Begin, which reads them, so body() runs with the normal style.
    ImGui::SetNextWindowPos(r.Min);
    ImGui::SetNextWindowSize(r.GetSize());
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(to_draw_list(fill)));
    ImGui::Begin(id, nullptr, PANEL);
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(3);
    body();
    ImGui::End();
}

// A modal window centred over the darkened window. Returns whether a primary click fell on the
// darkened part this frame.
template <class F>
bool modal(const char* id, std::uint8_t dim, float margin, F&& body) {
    const Colour edge = Palette::highlight();
    // The darkening is painted when the frame is rendered, after every push has been popped.
    ImGui::GetStyle().Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, dim / 255.0f);
    ImGui::PushStyleColor(ImGuiCol_PopupBg,
                          ImGui::ColorConvertU32ToFloat4(to_draw_list(kerbwright::report::modal_fill(theme::backdrop()))));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(to_draw_list(edge)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(margin, margin));
    ImGui::PushStyleVar(ImGuiStyleVar_PopupRounding, static_cast<float>(look::CORNERS));
    ImGui::PushStyleVar(ImGuiStyleVar_PopupBorderSize, 1.5f);
    // Called every frame while its condition holds, the popup reopens itself whenever it is not
    // open, so it stays up until the caller stops calling modal.
    if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The 0.5,0.5 pivot puts the popup's centre, not its corner, on the display's centre, every
    // frame.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.5f, display.y * 0.5f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    bool beside = false;
    if (ImGui::BeginPopupModal(id, nullptr,
                               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings)) {
        ImGuiWindow* w = ImGui::GetCurrentWindow();
        // The bands are drawn after it in the frame; the question stays over them.
        ImGui::BringWindowToDisplayFront(w);
        bool close = body();
        // beside is true only for a left click this frame outside the popup's rectangle; when the
        // popup did not begin it stays false.
        beside = ImGui::IsMouseClicked(ImGuiMouseButton_Left) &&
                 !ImRect(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y)).Contains(ImGui::GetIO().MousePos);
        // CloseCurrentPopup has to run between BeginPopupModal and EndPopup.
        if (close) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // These pops match the three style vars and two colours pushed above, whether or not the popup
    // began.
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return beside;
}

}  // namespace

void App::crash_question(Ui& ui) {
    // asks_about_crashes is consulted only while crash_asked is false; the body returns
    // crash_asked, so the popup closes once ask_about_crashes sets it.
    if (crash_asked || !kerbwright::report::asks_about_crashes(crash_asked, around.program_dir)) return;
    // Only an answer ends the question; a click beside it does nothing.
    modal("##crash-question", 170, 16.0f, [&] {
        kerbwright::report::ask_about_crashes(ui, crash_asked, around.program_dir);
        return crash_asked;
    });
}

// Each frame the report is open, the facts about this run are gathered afresh and drawn modally; a
// click beside the popup closes the report too.
void App::report_window(Ui& ui) {
    if (!report.open) return;
    kerbwright::report::Facts facts;
    facts.looking_at = selected < screens.size() ? screens[selected]->title() : std::string("the launcher");
    // The running seconds are cut to whole seconds, so 12.9 becomes 12.
    facts.seconds = static_cast<std::uint64_t>(seconds());
    facts.width = ImGui::GetIO().DisplaySize.x;
    facts.height = ImGui::GetIO().DisplaySize.y;
    facts.zoom = window.zoom();
    facts.game_name = kerbwright::report::simulator_name(game);
    facts.reading = kerbwright::report::reading_in(*state);
    facts.read_session_env();
    kerbwright::report::WindowEnv env;
    env.program_dir = around.program_dir;
    env.wake = around.repaint;
    bool beside = modal("##problem-report", 170, 14.0f, [&] {
        kerbwright::report::window(ui, report, facts, env);
        return !report.open;
    });
    if (beside) report.open = false;
}

// The request is cleared either way; an empty PNG encoding drops any earlier picture rather than
// keeping an older one.
void App::picture_taken(const std::vector<std::uint8_t>& rgba, int width, int height) {
    report.wants_picture = false;
    std::vector<std::uint8_t> png = widgets::png::encode(rgba, width, height);
    if (png.empty())
        report.picture.reset();
    else
        report.picture = kerbwright::report::Picture{std::move(png), width, height};
}

void App::ui(Ui& ui) {
    // The adapter is asked for only while no graphics text is stored; an absent name is stored as
    // "not reported", so it is not asked again.
    if (!report.graphics) report.graphics = window.adapter().value_or("not reported");
    if (motion::ON) {
        // With motion on, the animation clock follows ImGui's time, set before anything draws this
        // frame.
        motion::CLOCK = static_cast<float>(ImGui::GetTime());
        repaint::within(0);
    }
    choose_zoom();
    kerbwright::report::poll(report, around.program_dir);
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const ImRect whole(ImVec2(0, 0), display);
    // top tracks where the next band starts: 0 when framed, STRIP_HEIGHT otherwise.
    float top = 0;
    crash_question(ui);
    if (!framed) {
        // The resize zones run before the title strip, so a press on an edge sets resizing_ before
        // title_strip decides whether to start a move.
        resize_zones(whole);
        panel("##title-strip", ImRect(0, 0, display.x, STRIP_HEIGHT), theme::noninteractive_fill(),
              [&] { title_strip(ui); });
        top = STRIP_HEIGHT;
    }
    const Colour fill = theme::backdrop();
    if (started) {
        panel("##top-bar", ImRect(0, top, display.x, top + TOP_BAR_HEIGHT), fill, [&] { top_bar(ui); });
        top += TOP_BAR_HEIGHT;
        // On a display shorter than the bars, bottom is held at top, so the screen area never gets
        // a negative height. Example: framed, 60 high: top is 46, 60 − 26 = 34, so bottom is 46.
        float bottom = std::max(top, display.y - STATUS_HEIGHT);
        panel("##status-line", ImRect(0, bottom, display.x, display.y), fill, [&] { status_line(ui); });
        report_window(ui);
        panel("##screen-area", ImRect(0, top, display.x, bottom), fill, [&] { screen_area(ui, whole); });
        if (lan_open) {
            // The LAN module's tab, when it exists, stands in for the dialog.
            for (std::size_t i = 0; i < screens.size(); ++i)
                if (screens[i]->title() == "LAN") {
                    selected = i;
                    break;
                }
            // The request is cleared whether or not a LAN tab was found, so with none the click is
            // simply dropped.
            lan_open = false;
        }
    } else {
        // Before START the launcher fills everything below the strip; its choice is acted on after
        // the panel has ended.
        ImRect area(0, top, display.x, display.y);
        launcher::Choice choice;
        panel("##launcher", area, fill, [&] {
            launcher::Facts facts;
            facts.game = game;
            facts.detected = live::has_reading(*state);
            facts.demo = demo;
            facts.seconds = seconds();
            facts.newer = around.published();
            choice = launcher::launcher(ui, area, facts);
        });
        act(choice);
    }
    if (!framed) {
        // One-point outline round the window, above the panels.
        ImDrawList* list = ImGui::GetForegroundDrawList();
        // The foreground list draws over every window; the half-point inset keeps the one-point
        // line on pixel centres inside the display.
        list->PushClipRect(whole.Min, whole.Max);
        list->AddRect(ImVec2(whole.Min.x + 0.5f, whole.Min.y + 0.5f), ImVec2(whole.Max.x - 0.5f, whole.Max.y - 0.5f),
                      to_draw_list(theme::noninteractive_outline()), 0.0f, 0, 1.0f);
        list->PopClipRect();
    }
    // The splash is drawn last, given the run's elapsed seconds.
    splash::splash(ui, whole, seconds());
}

}  // namespace kerbwright::app
