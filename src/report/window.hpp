#pragma once
// The REPORT A PROBLEM window's content, drawn by the frame inside its modal window while the
// report is open, and the consent question about crash reports.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/config.hpp"
#include "src/report/report.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::report {

inline constexpr float WINDOW_WIDTH = 540;
inline constexpr float QUESTION_WIDTH = 480;

// What the window reaches outside itself; the defaults are the program's own.
struct WindowEnv {
    std::filesystem::path program_dir = ac_core::config::app_dir();
    PostOptions post;
    Slot* slot = &ANSWER;
    // Starts the "report" thread running `body`; throws std::system_error when it cannot.
    std::function<void(std::function<void()> body)> start;
    // Asks the window for a frame from another thread (may be empty).
    std::function<void()> wake;
};

// One section heading: 14 px, the text, 5 px.
void heading(widgets::Ui& ui, std::string_view text);

// The window's content. Sets `report.wants_picture` to ask the frame for a screenshot and may
// clear `report.open`.
void window(widgets::Ui& ui, Report& report, const Facts& facts, const WindowEnv& env = {});

// Cuts a text to at most `bytes` bytes, at a character boundary.
void cut_to(std::string& text, std::size_t bytes);

// Whether the frame shows the consent question this frame.
bool asks_about_crashes(bool crash_asked,
                        const std::filesystem::path& dir = ac_core::config::app_dir());
// The question's content; an answer stores the choice and sets `crash_asked`.
void ask_about_crashes(widgets::Ui& ui, bool& crash_asked,
                       const std::filesystem::path& dir = ac_core::config::app_dir());

// The fill of the question's and the report's modal frames, from the backdrop colour.
Colour modal_fill(Colour backdrop);

}  // namespace kerbwright::report
