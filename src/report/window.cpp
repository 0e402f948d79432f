/*
 * Draws the problem-report window's content each frame, and the crash-report consent question.
 * `window` first applies the automatic crash send's outcome and any answer the report thread left
 * in the slot. It then lays out a scrolling column of sections (crash text, the user's text, the
 * facts block, notes, picture) and, below it, the game-log section, the SEND and COPY buttons and
 * the latest answer. SEND builds the whole text on the window thread and hands it, with a copy of
 * the picture bytes, to a separate thread that posts it and puts the answer in a Slot, where a
 * later frame's `take_answer` finds it. The report's state lives in the caller's Report; the
 * window adds only the scroll-area heights it keeps in ui.memory.
 */
#include "src/report/window.hpp"

#include <imgui_stdlib.h>

#include <fmt/format.h>

#include "src/report/game_log.hpp"
#include "src/theme.hpp"
#include "src/widgets/button.hpp"

namespace kerbwright::report {

namespace {

using widgets::Face;
using widgets::Ui;

// Scales a design size in pixels to the current UI scale, e.g. 11 at scale 1.5 gives 16.5.
float sz(float px) { return px * Ui::scale(); }
float corners() { return static_cast<float>(look::CORNERS); }

void prose(Ui& ui, std::string_view text, Colour colour, float width) {
    widgets::wrapped(ui, text, sz(11), colour, Ui::body_face(), width);
}

void mono(Ui& ui, std::string_view text, Colour colour, float width) {
    widgets::wrapped(ui, text, sz(11), colour, Face::Mono, width);
}

// True for an empty text or one made only of whitespace; SEND stays muted for such a text.
bool blank(std::string_view s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos; }

// A box as wide as `width` with an outline and an inner margin round what `body` draws; the
// body gets the inner width.
template <class F>
void boxed(Ui& ui, float width, Colour outline, float margin, F&& body) {
    // The top-left corner is taken before the group so the outline can be painted afterwards, once
    // the body's height is known from the group's item rectangle.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    ImGui::BeginGroup();
    widgets::advance(margin);
    ImGui::Indent(margin);
    // The body's width leaves the margin on both sides, e.g. 540 wide with margin 8 leaves 524.
    body(width - 2 * margin);
    ImGui::Unindent(margin);
    widgets::advance(margin);
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y;
    ui.paint.rect(top, ImVec2(top.x + width, bottom), outline, corners(), 1);
}

// A vertical scroll area no higher than `most`, and no higher than what it held last frame.
template <class F>
void scroll_area(Ui& ui, std::string_view name, float width, float most, F&& body) {
    const widgets::Id id = widgets::derive(ui.layout_id(), name);
    const float* held = ui.memory.number(id);
    // The first frame has no remembered height and opens at `most`; later frames use last frame's
    // content height capped at `most`, so a short body gets a short box (content 60 high with most
    // 110 gives 60), and a body that grows shows at its new height one frame later.
    const float height = held ? std::min(*held, most) : most;
    // Kept at least 1 pixel high, since ImGui reads a zero size as filling the remaining space.
    ImGui::BeginChild(id, ImVec2(width, std::max(height, 1.0f)), false);
    body();
    // The cursor's Y after the body, less the trailing item spacing, is the content's height,
    // stored under this area's id for the next frame.
    ui.memory.set_number(id, ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y);
    ImGui::EndChild();
}

// Keeps typed text within LONGEST_TEXT bytes: after an edit leaves the buffer longer, everything
// from a character boundary at or before the limit is deleted.
int cut_on_edit(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit &&
        data->BufTextLen > static_cast<int>(LONGEST_TEXT)) {
        std::string_view text(data->Buf, std::size_t(data->BufTextLen));
        std::size_t at = LONGEST_TEXT;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
        data->DeleteChars(static_cast<int>(at), data->BufTextLen - static_cast<int>(at));
    }
    return 0;
}

void crash_section(Ui& ui, Report& report, const WindowEnv& env, float w) {
    heading(ui, "WHAT HAPPENED LAST TIME");
    prose(ui,
          "This program stopped unexpectedly. It wrote down where, and that goes with the report "
          "— it is the part nobody can describe afterwards.",
          Palette::warning(), w);
    widgets::advance(5);
    boxed(ui, w, Palette::critical(), 8, [&](float inner) {
        scroll_area(ui, "crash", inner, 110, [&] { mono(ui, *report.crash, Palette::text(), inner); });
    });
    widgets::advance(6);
    // Declining deletes the crash file in the program folder and drops the crash from this report;
    // the error code keeps a missing file or failed removal from throwing.
    if (widgets::button::press(ui, "DO NOT SEND THIS")) {
        std::error_code ec;
        std::filesystem::remove(crashed::file(env.program_dir), ec);
        report.crash.reset();
    }
}

void text_section(Ui& ui, Report& report, float w) {
    heading(ui, "WHAT WENT WRONG");
    // Five text lines high, plus the frame padding above and below.
    const float rows = 5 * ImGui::GetTextLineHeight() + 2 * ImGui::GetStyle().FramePadding.y;
    ImGui::InputTextMultiline("##what-went-wrong", &report.text, ImVec2(w, rows),
                              ImGuiInputTextFlags_CallbackEdit, cut_on_edit);
    // Cut again after the widget, so report.text stays within the limit even when it did not pass
    // through the edit callback.
    cut_to(report.text, LONGEST_TEXT);
    // The placeholder is painted by hand over the empty box, offset by the frame padding so it
    // sits where typed text would start.
    if (report.text.empty()) {
        const ImVec2 pad = ImGui::GetStyle().FramePadding;
        const ImVec2 at(ImGui::GetItemRectMin().x + pad.x, ImGui::GetItemRectMin().y + pad.y);
        ui.paint.text(at, Ui::body_face(), ImGui::GetFontSize(), theme::weak(),
                      "What you did, what you expected, and what happened instead.");
    }
}

void notes_section(Ui& ui, const Facts& facts, float w) {
    // A null notes pointer falls back to the program's own log.
    const note::Log& notes = facts.notes ? *facts.notes : note::LINES;
    const auto lines = notes.everything();
    widgets::advance(14);
    widgets::label(ui, "AND WHAT THE PROGRAM NOTICED", sz(11), Palette::highlight(), Ui::body_face());
    widgets::beside(8);
    // Wording of the count: the reassuring phrase for none, "one line" for one, otherwise the
    // number, e.g. "3 lines".
    const std::string count = lines.empty()       ? "nothing this run — which is the normal case"
                              : lines.size() == 1 ? std::string("one line")
                                                  : fmt::format("{} lines", lines.size());
    widgets::label(ui, count, sz(11), theme::weak(), Ui::body_face());
    // The last failure is shown only when the log has one, with a warning that it may be
    // unrelated.
    if (auto worst = notes.worst()) {
        widgets::advance(4);
        prose(ui, fmt::format("The last thing that did not work: {}", *worst), Palette::warning(), w);
        prose(ui,
              "It goes at the top of the report. It may have nothing to do with what you are "
              "reporting — it is what the program last failed at, not a guess at why.",
              theme::weak(), w);
    }
    if (!lines.empty()) {
        widgets::advance(4);
        boxed(ui, w, Palette::border(), 8, [&](float inner) {
            scroll_area(ui, "notes", inner, 90, [&] {
                for (const auto& line : lines) mono(ui, line, theme::weak(), inner);
            });
        });
    }
}

void picture_section(Ui& ui, Report& report, float w) {
    heading(ui, "AND A PICTURE, IF IT HELPS");
    if (!report.picture) {
        // The button only raises wants_picture, and is muted while that request is pending; the
        // frame sees the flag and the picture arrives as report.picture on a later frame.
        if (widgets::button::press(ui, "ATTACH A PICTURE", report.wants_picture) &&
            !report.wants_picture)
            report.wants_picture = true;
        prose(ui, "Optional. A layout that came out wrong is worth more as a picture than as a paragraph.",
              theme::weak(), w);
        return;
    }
    const auto& p = *report.picture;
    widgets::label(ui,
                   fmt::format("A picture of this window is attached — {} × {}, {} KB.", p.width,
                               p.height, p.png.size() / 1000),
                   sz(11), Palette::good(), Ui::body_face());
    widgets::beside(8);
    if (widgets::button::press(ui, "TAKE IT OFF")) report.picture.reset();
    prose(ui,
          "It is a picture of the whole window, so whatever is on your screen right now goes with "
          "it — including the circuit and the car.",
          Palette::warning(), w);
}

void log_section(Ui& ui, Report& report, float w) {
    heading(ui, "AND THE GAME'S OWN LOG");
    if (report.game_log) {
        widgets::label(ui,
                       fmt::format("{} is attached — the last {} KB of it.", report.game_log->name,
                                   report.game_log->text.size() / 1000),
                       sz(11), Palette::good(), Ui::body_face());
        widgets::beside(8);
        // The press is acted on only at the end of the section, so this frame still draws the log
        // box from a game_log that is present.
        bool off = widgets::button::press(ui, "TAKE IT OFF");
        prose(ui,
              "It is whatever the game wrote: the apps it loaded, the paths it used, the car and "
              "the circuit. Read it below before you send it.",
              Palette::warning(), w);
        widgets::advance(4);
        boxed(ui, w, Palette::border(), 8, [&](float inner) {
            scroll_area(ui, "log", inner, 110,
                        [&] { mono(ui, report.game_log->text, theme::weak(), inner); });
        });
        if (off) report.game_log.reset();
        return;
    }
    // The folder search runs once per report and is kept in report.log_folders; the newest log in
    // them is still looked up each frame.
    if (!report.log_folders) report.log_folders = log_folders();
    if (auto found = newest_log(*report.log_folders)) {
        const bool attach_now = widgets::button::press(ui, "ATTACH THE GAME'S LOG");
        widgets::beside(8);
        widgets::label(ui, fmt::format("{}, {} KB", found->name, found->size / 1000), sz(11),
                       theme::weak(), Ui::body_face());
        prose(ui,
              "The simulator's own log, not this program's. It says which apps it loaded and what "
              "it was doing when it stopped — which is most of what a fault about the in-game "
              "panel or a session that reads nothing turns on.",
              theme::weak(), w);
        // Attached after the section is drawn, so the attached form shows from the next frame.
        if (attach_now) report.game_log = attach(*found);
    } else {
        prose(ui,
              "No log found. Assetto Corsa writes one under Documents; Competizione keeps none, "
              "and neither does a game that has not been run.",
              theme::weak(), w);
    }
}

// The text is built here, on the window thread, so what is sent is exactly what was shown at the
// press; the thread gets its own text and picture copies and reaches the window only through the
// slot and `wake`.
void start_sending(Report& report, const Facts& facts, const WindowEnv& env) {
    std::string text = Report::whole(report, facts);
    std::optional<std::vector<std::uint8_t>> picture;
    if (report.picture) picture = report.picture->png;
    // A null slot in the env falls back to the program's ANSWER.
    Slot* slot = env.slot ? env.slot : &ANSWER;
    auto body = [text = std::move(text), picture = std::move(picture), options = env.post, slot,
                 wake = env.wake] {
        // If `send` throws, an answer saying so is still put in the slot and the window woken, so
        // `sending` is cleared on a later frame instead of waiting forever; the exception is then
        // passed on.
        try {
            send(text, picture, options, *slot);
        } catch (const std::exception& e) {
            // The window must not wait for an answer that will never come.
            slot->put(Answer{fmt::format("the report could not be sent: {}. COPY IT INSTEAD still works.",
                                         e.what()),
                             false});
            if (wake) wake();
            throw;
        }
        if (wake) wake();
    };
    // Set before starting and cleared again if the thread cannot start, so a failed start leaves
    // SEND usable and shows the failure as the answer.
    report.sending = true;
    try {
        // The env's starter when one is given; otherwise a detached thread named "report".
        if (env.start)
            env.start(std::move(body));
        else
            crashed::spawn("report", std::move(body)).detach();
    } catch (const std::exception& e) {
        report.sending = false;
        report.answer = Answer{fmt::format("could not start sending: {}. COPY IT INSTEAD still works.",
                                           e.what()),
                               false};
    }
}

void buttons(Ui& ui, Report& report, const Facts& facts, const WindowEnv& env) {
    widgets::advance(12);
    // Muted while a send is under way or while the text is blank; COPY IT INSTEAD stays usable in
    // both cases.
    const bool muted = report.sending || blank(report.text);
    const bool send_pressed = widgets::button::press(ui, "SEND", muted);
    widgets::beside(8);
    if (widgets::button::press(ui, "COPY IT INSTEAD")) {
        // Copies the same whole text SEND would post, without the picture; the answer is marked
        // sent so it shows in the good colour, but text and picture are kept.
        ImGui::SetClipboardText(Report::whole(report, facts).c_str());
        report.answer = Answer{fmt::format("Copied. Paste it wherever you like — the issues on {} "
                                           "are the other place.",
                                           ISSUES_ADDRESS),
                               true};
    }
    // Only an unmuted press starts a send.
    if (send_pressed && !muted) start_sending(report, facts, env);
}

void take_answer(Report& report, const WindowEnv& env) {
    Slot* slot = env.slot ? env.slot : &ANSWER;
    auto answer = slot->take();
    // At most one answer a frame; with none the report is left as it is.
    if (!answer) return;
    report.sending = false;
    // A delivered report clears the text and picture and deletes a crash that went with it, so
    // that crash is not offered again; a failed send keeps everything for another try or a copy.
    if (answer->sent) {
        report.text.clear();
        report.picture.reset();
        if (report.crash) {
            std::error_code ec;
            std::filesystem::remove(crashed::file(env.program_dir), ec);
            report.crash.reset();
        }
    }
    report.answer = std::move(answer);
}

}  // namespace

// Same boundary rule as the edit callback, e.g. cutting "aé" (3 bytes) to 2 leaves "a", because
// byte 2 is é's continuation byte and the cut backs up to its lead byte.
void cut_to(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return;
    std::size_t at = bytes;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    text.resize(at);
}

void heading(Ui& ui, std::string_view text) {
    widgets::advance(14);
    widgets::label(ui, text, sz(11), Palette::highlight(), Ui::body_face());
    widgets::advance(5);
}

void window(Ui& ui, Report& report, const Facts& facts, const WindowEnv& env) {
    // The automatic send's outcome is applied before drawing, so a crash it already delivered is
    // not shown this frame.
    poll(report, env.program_dir);
    // Taken first, so the frame that receives an answer already shows what it changed.
    take_answer(report, env);
    const float w = WINDOW_WIDTH;
    ImGui::PushID("report-window");
    widgets::reserve(ImVec2(w, 0));
    const ImVec2 row = ImGui::GetCursorScreenPos();
    widgets::label(ui, "REPORT A PROBLEM", sz(14), Palette::highlight(), Ui::body_face());
    // The CLOSE button's width is taken as five characters at 8.2 plus 26, 67 in all, and the
    // cursor moved that far left of the right edge to keep it on the title row.
    const float close_width = 5 * 8.2f + 26;
    ImGui::SetCursorScreenPos(ImVec2(row.x + w - close_width, row.y));
    if (widgets::button::press(ui, "CLOSE")) report.open = false;
    widgets::advance(8);
    prose(ui,
          "Nothing is sent until you press SEND, and this is all of it. No lap, no circuit, no car, "
          "no file path and nothing you have not typed here.",
          theme::weak(), w);
    widgets::advance(8);

    // Sections are laid out narrower by the scrollbar's width so a scrollbar, when it appears,
    // does not cover them.
    const float inner = w - ImGui::GetStyle().ScrollbarSize;
    // At most the content area's height less 190 and never below 220, e.g. a 600-high area gives
    // 410.
    scroll_area(ui, "sections", w, std::max(220.0f, facts.height - 190), [&] {
        if (report.crash) crash_section(ui, report, env, inner);
        text_section(ui, report, inner);
        heading(ui, "AND THESE FACTS ABOUT THIS BUILD");
        boxed(ui, inner, Palette::border(), 10,
              [&](float in) { mono(ui, Report::about(report, facts), Palette::text(), in); });
        notes_section(ui, facts, inner);
        picture_section(ui, report, inner);
    });
    // The game log sits outside the scrolling column, at the full window width.
    log_section(ui, report, w);
    buttons(ui, report, facts, env);
    if (report.answer) {
        widgets::advance(6);
        prose(ui, report.answer->sentence, report.answer->sent ? Palette::good() : Palette::critical(), w);
    }
    if (report.sending) {
        widgets::advance(6);
        widgets::label(ui, "Sending…", sz(11), theme::weak(), Ui::body_face());
        // Frames keep coming while sending, so the answer is picked up even without input.
        ui.memory.ask_repaint();
    }
    ImGui::PopID();
}

bool asks_about_crashes(bool crash_asked, const std::filesystem::path& dir) {
    // Asked only while this run has not answered and the stored choice is still NotAsked.
    return !crash_asked && crashed::Sending::load(dir) == crashed::Sending::NotAsked;
}

void ask_about_crashes(Ui& ui, bool& crash_asked, const std::filesystem::path& dir) {
    const float w = QUESTION_WIDTH;
    ImGui::PushID("crash-question");
    widgets::reserve(ImVec2(w, 0));
    widgets::label(ui, "IF THIS PROGRAM STOPS UNEXPECTEDLY", sz(14), Palette::highlight(), Ui::body_face());
    widgets::advance(10);
    prose(ui,
          "It can send what it was doing — where in the program it stopped, the two version "
          "numbers, your system and what it had noticed that run. Nothing about your driving: no "
          "lap, no circuit, no car, no times, and nothing you have typed.",
          Palette::text(), w);
    widgets::advance(8);
    prose(ui,
          "This is the only thing this program ever sends on its own. Either answer can be changed "
          "on SETTINGS · SYSTEM, and the button in the corner reports a problem by hand whichever "
          "you choose.",
          theme::weak(), w);
    widgets::advance(14);
    const bool yes = widgets::button::press(ui, "YES, SEND CRASHES");
    widgets::beside(10);
    const bool no = widgets::button::press(ui, "NO, ASK ME NOTHING");
    if (yes || no) {
        // Either button stores the choice under `dir` and sets crash_asked, so the question stops
        // showing at once.
        crashed::Sending::save(yes ? crashed::Sending::Always : crashed::Sending::Never, dir);
        crash_asked = true;
    }
    ImGui::PopID();
}

Colour modal_fill(Colour b) {
    // A backdrop whose channels sum to 385 or more counts as light and is darkened by 14 per
    // channel; otherwise each channel is lightened by 16, clamped to 0–255, fully opaque. E.g.
    // (20,20,20) gives (36,36,36) and (200,200,200) gives (186,186,186).
    const bool light = int(b.r) + int(b.g) + int(b.b) >= 385;
    auto step = [light](std::uint8_t c) {
        return static_cast<std::uint8_t>(std::clamp(int(c) + (light ? -14 : 16), 0, 255));
    };
    return Colour{step(b.r), step(b.g), step(b.b), 255};
}

}  // namespace kerbwright::report
