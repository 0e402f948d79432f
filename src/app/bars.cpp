// The top bar (mark, tabs, LAN chip) and the status line of the window after START.
#include <fmt/format.h>

#include "core/version.hpp"
#include "src/app/app.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"
#include "src/widgets/logo.hpp"

namespace kerbwright::app {

using namespace widgets;

namespace {

// text points at string literals from chip_of, so it outlives the chip.
struct Chip {
    std::string_view text;
    Colour colour;
};

// The LAN chip's text and colour for the current mode.
Chip chip_of(ac_core::lan::Mode mode) {
    using ac_core::lan::Mode;
    // Any other mode, off included, shows LAN · OFF in the weak colour.
    switch (mode) {
        case Mode::Share: return {"LAN · SHARE", Palette::good()};
        case Mode::OnAir: return {"ON AIR", Palette::critical()};
        case Mode::Watch: return {"LAN · WATCH", Palette::highlight()};
        case Mode::Both: return {"LAN · BOTH", Palette::good()};
        default: return {"LAN · OFF", theme::weak()};
    }
}

// A label placed on a row `height` tall starting at `top`, at x; returns the x after it.
float place(Ui& ui, float x, float top, float height, std::string_view text, float size, Colour colour) {
    // The label is centred on the row, rounded to whole points; the returned right edge lets
    // callers chain labels. Example: a row 30 high and text 16 high give an offset of 7.
    ImVec2 m = ui.measure(text, size, Ui::body_face());
    ImGui::SetCursorScreenPos(ImVec2(x, top + round32((height - m.y) * 0.5f)));
    label(ui, text, size, colour, Ui::body_face());
    return ImGui::GetItemRectMax().x;
}

}  // namespace

void App::top_bar(Ui& ui) {
    const float s = Ui::scale();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float top = w->Pos.y + 8.0f, row = 30.0f;
    float x = w->Pos.x;
    // When framed, the title strip is not drawn, so the mark and name appear here instead.
    if (framed) {
        ImGui::SetCursorScreenPos(ImVec2(x + 14.0f, top + 5.0f));
        logo::logo(ui, 20.0f);
        x = ImGui::GetItemRectMax().x + 9.0f;
        x = place(ui, x, top, row, "KW", 14.0f * s, look::ONE_COLOUR ? Palette::highlight() : Palette::accent());
        x = place(ui, x + ImGui::GetStyle().ItemSpacing.x, top, row, "KERBWRIGHT", 14.0f * s, Palette::highlight());
        x += ImGui::GetStyle().ItemSpacing.x;
    }
    std::vector<std::string> titles;
    // Only the main tabs are titled here; the module tabs go to the strip separately.
    const std::size_t n = main_tabs();
    titles.reserve(n);
    for (std::size_t i = 0; i < n; ++i) titles.push_back(screens[i]->title());

    Chip chip = chip_of(live::lan_mode(*state));
    // The chip is its text plus 12 points each side, but at least 130 points wide.
    const float chip_w = std::max(ui.measure(chip.text, 14.0f * s, Ui::body_face()).x + 24.0f, 130.0f);
    const float right = w->Pos.x + w->Size.x;
    // The tabs get what lies left of the chip and its 6-point margin, never less than 120 points,
    // even if that reaches the chip.
    const float area = std::max(right - x - (chip_w + 6.0f), 120.0f);
    ImGui::SetCursorScreenPos(ImVec2(x, top));
    ImGui::BeginGroup();
    // The window's work and content right edges are narrowed to the tab area while the strip lays
    // out, then restored, so the strip sees area as its width and later widgets see the full
    // panel.
    float saved_work = w->WorkRect.Max.x, saved_content = w->ContentRegionRect.Max.x;
    w->WorkRect.Max.x = w->ContentRegionRect.Max.x = x + area;
    tabs::strip(ui, titles, selected, module_tabs);
    w->WorkRect.Max.x = saved_work;
    w->ContentRegionRect.Max.x = saved_content;
    ImGui::EndGroup();

    ImGui::SetCursorScreenPos(ImVec2(right - 6.0f - chip_w, top + 1.0f));
    Id id = derive(ui.layout_id(), "lan-chip");
    Hit hit = sense(id, ImVec2(chip_w, 28.0f));
    // t eases towards 1 while hovered, raising the fill from 0.08 to 0.16 of the chip colour.
    float t = ui.memory.animate_bool(derive(id, "hover"), hit.hovered, motion::hover_seconds());
    ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, scaled(chip.colour, 0.08f + 0.08f * t),
                         static_cast<float>(look::CORNERS));
    ui.paint.rect(hit.rect.Min, hit.rect.Max, scaled(chip.colour, 0.6f), static_cast<float>(look::CORNERS));
    ImVec2 m = ui.measure(chip.text, 14.0f * s, Ui::body_face());
    ImVec2 c = hit.rect.GetCenter();
    ui.paint.text(ImVec2(c.x - m.x * 0.5f, c.y - m.y * 0.5f), Ui::body_face(), 14.0f * s, chip.colour, chip.text);
    if (hit.hovered) pointing_hand();
    // A click only raises lan_open; ui picks the LAN tab after the screen area is drawn.
    if (hit.clicked) lan_open = true;
}

void App::status_line(Ui& ui) {
    const live::Facts f = live::facts(*state);
    const float s = Ui::scale(), size = 11.0f * s;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float top = w->Pos.y + 4.0f, row = STATUS_HEIGHT - 8.0f;
    float x = w->Pos.x + 10.0f;
    const float gap = ImGui::GetStyle().ItemSpacing.x;
    // Watching means another machine's numbers are heard and still arriving; the demo warning and
    // the stall note give way to them.
    const bool watching = f.heard && !f.silent;
    auto say = [&](std::string_view text, Colour colour) { x = place(ui, x, top, row, text, size, colour) + gap; };

    if (demo && !watching) {
        say("DEMO — MADE-UP DATA", Palette::warning());
    } else {
        // The state word's colour slides from the weak colour to good as live turns on, and back.
        float t = ui.memory.animate_bool(derive(ui.layout_id(), "state-word"), f.live, motion::slide_seconds());
        say(f.live ? "LIVE" : "WAITING", blended(theme::weak(), Palette::good(), t));
        if (f.frame_error) say(fmt::format("· the panel's mapping: {}", *f.frame_error), Palette::warning());
        if (f.sending && !f.sending_refused) say(fmt::format("· sharing to {}", *f.sending), Palette::good());
        if (f.sending && f.sending_refused) say(fmt::format("· not sharing: {}", *f.sending), Palette::critical());
        // The link notes need a link address: nothing heard yet, heard but silent, or heard and
        // arriving.
        if (!f.link_address.empty()) {
            if (!f.heard)
                say(fmt::format("· listening on {}", f.link_address), Colour::rgb(0x78, 0x78, 0x78));
            else if (f.silent)
                say(fmt::format("· nothing from {}", *f.heard), Palette::warning());
            else
                say(fmt::format("· these are {}'s numbers", *f.heard), Palette::good());
        }
        if (start_message) say(fmt::format("· {}", *start_message), Palette::critical());
        // The stall is shown in whole seconds, so 12.6 shows as 13.
        if (f.stall && !watching)
            say(fmt::format("· the game has published nothing new for {:.0f} s", *f.stall), Palette::warning());
    }
    // A thin divider, then the game's short name, end the left group.
    ui.paint.line(ImVec2(x, top + 2.0f), ImVec2(x, top + row - 2.0f), Palette::border(), 1.0f);
    x += gap;
    say(launcher::shown_game(game).short_name, theme::weak());

    // The right-hand group, from the window's right edge leftwards.
    const bool crash = report.crash.has_value();
    const Colour c = crash ? Palette::critical() : Palette::highlight();
    const std::string_view text = crash ? "REPORT THE LAST CRASH" : "REPORT A PROBLEM";
    // The right group is laid out leftwards from 10 points inside the right edge: the core
    // version, a 14-point gap, then the report button.
    float right = w->Pos.x + w->Size.x - 10.0f;
    const std::string core = fmt::format("core {}", ac_core::CORE_VERSION);
    ImVec2 cm = ui.measure(core, size, Ui::body_face());
    right -= cm.x;
    place(ui, right, top, row, core, size, theme::weak());
    right -= 14.0f;
    ImVec2 bm = ui.measure(text, size, Ui::body_face());
    const float bw = bm.x + 16.0f, bh = row;
    ImGui::SetCursorScreenPos(ImVec2(right - bw, top));
    Id id = derive(ui.layout_id(), "report");
    Hit hit = sense(id, ImVec2(bw, bh));
    Colour b = theme::backdrop();
    // The fill is 10% of the button colour over 90% of the backdrop, with 0.5 added before
    // byte_of. Example: a 200 channel over a 20 backdrop mixes to 38.
    Colour fill{byte_of(c.r * 0.1f + b.r * 0.9f + 0.5f), byte_of(c.g * 0.1f + b.g * 0.9f + 0.5f),
                byte_of(c.b * 0.1f + b.b * 0.9f + 0.5f), 255};
    float corners = static_cast<float>(look::CORNERS);
    ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, fill, corners);
    ui.paint.rect(hit.rect.Min, hit.rect.Max, c, corners);
    ui.paint.text(ImVec2(hit.rect.Min.x + 8.0f, hit.rect.GetCenter().y - bm.y * 0.5f), Ui::body_face(), size, c, text);
    if (hit.hovered) {
        pointing_hand();
        ImGui::SetTooltip("%s", crash ? "This program stopped unexpectedly last time. Send what it was doing."
                                      : "Send the maintainer what version you are on and what went wrong");
    }
    // A click opens the report, which ui draws as a modal right after the status line in this same
    // frame.
    if (hit.clicked) report.open = true;
}

}  // namespace kerbwright::app
