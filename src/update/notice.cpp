/*
 * Draws the launcher's update notice with ImGui and turns its clicks into asks for the caller.
 * update_notice paints the text and buttons on one draw channel, then the tinted box behind them
 * once its height is known. The update button starts the Installer, and outcome reads that
 * installer's result. After a success it waits 1.2 seconds before asking the window to close with
 * a restart pending.
 */
#include "src/update/notice.hpp"

#include <fmt/format.h>

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::launcher {

namespace {

using widgets::Face;
using widgets::Ui;

constexpr double CLOSE_AFTER = 1.2;

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

bool link(Ui& ui, std::string_view text, float size) {
    const widgets::Id id = ui.auto_id();
    const ImVec2 extent = ui.measure(text, size, Ui::body_face());
    // The hit area is at least size tall, so a short line still gets a full-height target.
    const widgets::Hit hit = widgets::sense(id, ImVec2(extent.x, std::max(extent.y, size)));
    ui.paint.text(hit.rect.Min, Ui::body_face(), size, Palette::accent(), text);
    if (hit.hovered) widgets::pointing_hand();
    return hit.clicked;
}

// The outcome line, and the close that follows a success.
void outcome(Ui& ui, Installer& installer, NoticeAsks& asks) {
    // A copy taken under the installer's mutex, so the thread may store a new outcome meanwhile.
    auto said = installer.outcome();
    if (!said) return;
    widgets::advance(8);
    widgets::wrapped(ui, said->text, 14 * Ui::scale(), said->installed ? Palette::good() : Palette::critical(),
                     Ui::body_face(), ImGui::GetContentRegionAvail().x);
    if (!said->installed) return;
    const double now = ui.now();
    double first;
    {
        std::lock_guard lock(installer.mutex);
        // Set only on the first frame that shows success, so the delay counts from then.
        if (!installer.succeeded) installer.succeeded = now;
        first = *installer.succeeded;
    }
    // Frames keep coming without input so the close happens on time.
    ui.memory.ask_repaint();
    if (now >= first && now - first >= CLOSE_AFTER) {
        update::RESTART = true;
        asks.close_window = true;
    }
}

}  // namespace

bool update_button(Ui& ui, std::string_view label) {
    const widgets::Id id = ui.auto_id();
    const widgets::Hit hit = widgets::sense(id, ImVec2(268, 42));
    // h runs from 0 to 1 with the hover, blending the fill up to 30% toward white.
    const float h = ui.memory.animate_bool(widgets::derive(id, "hover"), hit.hovered, motion::hover_seconds());
    ui.paint.rect_filled(hit.rect.Min, hit.rect.Max,
                         blended(Palette::accent(), Colour::rgb(255, 255, 255), 0.3f * h));
    const std::string text = fmt::format("UPDATE NOW — {}", label);
    const ImVec2 size = ui.measure(text, 16, Face::Mono);
    const ImVec2 centre = hit.rect.GetCenter();
    ui.paint.text(ImVec2(centre.x - size.x / 2, centre.y - size.y / 2), Face::Mono, 16, Colour::rgb(0, 0, 0), text);
    if (hit.hovered) {
        widgets::pointing_hand();
        ImGui::BeginTooltip();
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 30);
        ImGui::TextUnformatted(
            "downloads it, checks it against its published checksum and puts it in place — the "
            "build running now is kept beside it");
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
    return hit.clicked;
}

NoticeAsks update_notice(Ui& ui, const update::Manifest& manifest, bool busy, const NoticeEnv& env) {
    NoticeAsks asks;
    Installer& installer = env.installer ? *env.installer : INSTALLER;
    const float scale = Ui::scale();
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    // The content goes on channel 1 first; the box on channel 0 is painted once its bottom is
    // known, and merge puts it behind.
    ui.paint.split(2);
    ui.paint.channel(1);
    ImGui::BeginGroup();
    widgets::advance(14);
    ImGui::Indent(18);
    // Wrapping stops 36 pixels short, the 18-pixel indent on each side.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 36);
    widgets::label(ui, fmt::format("v{} IS OUT", manifest.version), 26 * scale * Ui::reading() * 0.78f,
                   Palette::accent(), Ui::body_face());
    if (auto notes = trimmed(manifest.notes); !notes.empty()) {
        widgets::advance(2);
        widgets::wrapped(ui, notes, 14 * scale, Palette::highlight(), Ui::body_face(), width - 36);
    }
    widgets::advance(4);
    if (link(ui, "what changed in this release →", 11 * scale))
        asks.open = fmt::format("{}/changelog/#window", env.base);
    widgets::advance(10);
    if (busy) {
        widgets::label(ui, "downloading…", 14 * scale, Palette::highlight(), Ui::body_face());
        // Keeps repainting while busy so the outcome shows as soon as the thread stores it.
        ui.memory.ask_repaint();
    } else if (update_button(ui, "Linux") && manifest.for_linux) {
        installer.start(*manifest.for_linux, env.policy);
    }
    outcome(ui, installer, asks);
    ImGui::PopTextWrapPos();
    ImGui::Unindent(18);
    widgets::advance(14);
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y;
    ui.paint.channel(0);
    const Colour accent = Palette::accent();
    ui.paint.rect_filled(top, ImVec2(top.x + width, bottom), scaled(accent, 0.14f));
    ui.paint.rect(top, ImVec2(top.x + width, bottom), accent, 0, 1);
    ui.paint.merge();
    return asks;
}

}  // namespace kerbwright::launcher
