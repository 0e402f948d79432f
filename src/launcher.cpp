/*
 * Lays out the launcher screen with Dear ImGui and the Ui painter, and returns a Choice of what
 * the user asked for this frame. launcher draws the backdrop and a header strip, then opens a
 * child window holding an 880-px column centred in the area: masthead, an optional update notice,
 * the cards and the footer. Below the child, a band at the bottom holds the start button. Several
 * helpers narrow the window's internal WorkRect and restore it. Facts can supply the survey and
 * whether the game runs; otherwise they are queried each frame.
 */
#include "src/launcher.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "core/util/unicode.hpp"
#include "core/version.hpp"
#include "src/backdrop.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"
#include "src/update/notice.hpp"
#include "src/widgets/logo.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::launcher {

using namespace widgets;

namespace {

// Width of the centred content column.
constexpr float COLUMN = 880.0f;
// Height kept free at the bottom for the start button.
constexpr float BAND = 96.0f;

Face face() { return Ui::body_face(); }

// Puts the next item so that it is horizontally centred in the space left in the row.
void centre_next(float width) {
    float avail = ImGui::GetContentRegionAvail().x;
    // The offset is rounded and never negative, so an item wider than the space starts at the
    // left.
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, round32((avail - width) * 0.5f)));
}

void centred_label(Ui& ui, std::string_view text, float size, Colour colour, Face f) {
    centre_next(ui.measure(text, size, f).x);
    label(ui, text, size, colour, f);
}

// The text of a row placed at its right end, vertically centred on a row `height` tall.
void right_end(Ui& ui, float top, float height, std::string_view text, float size, Colour colour, float margin) {
    ImVec2 m = ui.measure(text, size, face());
    float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // Taking the smaller edge keeps the text inside a WorkRect narrowed by launcher or notice.
    right = std::min(right, w->WorkRect.Max.x);
    // Painted directly, so the text reserves no layout space.
    ui.paint.text(ImVec2(right - margin - m.x, top + (height - m.y) * 0.5f), face(), size, colour, text);
}

void ring(Ui& ui, ImVec2 c, float r, Colour colour) {
    std::array<ImVec2, 33> pts;
    // 33 points with the last equal to the first close the circle in 32 segments.
    for (std::size_t i = 0; i < pts.size(); ++i) {
        float a = static_cast<float>(i) / 32.0f * 2.0f * std::numbers::pi_v<float>;
        pts[i] = ImVec2(c.x + r * std::cos(a), c.y + r * std::sin(a));
    }
    ui.paint.polyline(pts, colour, 1.0f);
}

// A value easing between 0 and 1 as the pointer enters or leaves, kept per id.
float hover(Ui& ui, Id id, bool hovered) { return ui.memory.animate_bool(derive(id, "hover"), hovered, motion::hover_seconds()); }

// The update notice in its frame: the mark colour faint behind, a line of it round.
void notice(Ui& ui, const update::Manifest& manifest, Choice& choice) {
    const Colour mark = Palette::accent();
    const ImVec2 start = ImGui::GetCursorScreenPos();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    const float right = w->WorkRect.Max.x;
    // The content goes into channel 1 before its height is known; the frame is then painted into
    // channel 0 so that, after merge, it lies behind the content.
    ui.paint.split(2);
    ui.paint.channel(1);
    ImGui::SetCursorScreenPos(ImVec2(start.x + 18.0f, start.y + 14.0f));
    ImGui::BeginGroup();
    float saved = w->WorkRect.Max.x;
    // Narrowed by 18 px for right padding around the notice's own layout, then restored.
    w->WorkRect.Max.x = right - 18.0f;
    launcher::NoticeAsks asks = launcher::update_notice(ui, manifest, launcher::INSTALLER.busy);
    w->WorkRect.Max.x = saved;
    ImGui::EndGroup();
    const float bottom = ImGui::GetItemRectMax().y + 14.0f;
    ui.paint.channel(0);
    // The mark colour at 14 % with alpha 36 gives the faint fill.
    Colour fill{static_cast<std::uint8_t>(std::lround(mark.r * 0.14f)), static_cast<std::uint8_t>(std::lround(mark.g * 0.14f)),
                static_cast<std::uint8_t>(std::lround(mark.b * 0.14f)), 36};
    ui.paint.rect_filled(start, ImVec2(right, bottom), fill);
    ui.paint.rect(start, ImVec2(right, bottom), mark);
    ui.paint.merge();
    ImGui::SetCursorScreenPos(start);
    // The cursor returns to the frame's top-left and the full frame is reserved, so the layout
    // continues below it.
    reserve(ImVec2(right - start.x, bottom - start.y));
    choice.close_window = asks.close_window;
    choice.open = asks.open;
}

}  // namespace

// Counts the eight flags reports lists; cards prints the result against 8.
int measured(const ac_core::games::Capabilities& c) {
    const bool flags[] = {c.tyre_wear, c.tyre_edge_temps, c.ride_height, c.wind,
                          c.brake_wear, c.track_grip, c.lap_validity, c.sectors};
    return static_cast<int>(std::count(std::begin(flags), std::end(flags), true));
}

void header(Ui& ui) {
    float s = Ui::scale();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    float top = w->DC.CursorPos.y;
    w->DC.CursorPos.x += 16.0f;
    logo::logo(ui, 18.0f);
    float size = 11.0f * s;
    ImVec2 m = ui.measure("LAUNCHER", size, face());
    ImGui::SameLine(0, 8.0f);
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top + (18.0f - m.y) * 0.5f));
    label(ui, "LAUNCHER", size, Palette::highlight(), face());
    right_end(ui, top, 18.0f, fmt::format("v{}", ac_core::APP_VERSION), size, theme::weak(), 16.0f);
    // Returns to the row's left edge and top, then reserves an 18-px row, so the header's height
    // is fixed whatever was placed in it.
    ImGui::SetCursorScreenPos(ImVec2(w->DC.CursorStartPos.x, top));
    reserve(ImVec2(0, 18.0f));
}

void masthead(Ui& ui) {
    // Centres a width of 1.15 × 78 = 89.7 px for the logo.
    centre_next(1.15f * 78.0f);
    logo::logo(ui, 78.0f);
    advance(18.0f);
    // Two runs at 30 px with 2 px between letters.
    const std::string_view first = "KW ", second = "KERBWRIGHT";
    float width = 0;
    auto each = [&](std::string_view run, auto&& f) {
        for (std::size_t i = 0; i < run.size(); ++i) f(run.substr(i, 1));
    };
    auto add = [&](std::string_view c) { width += ui.measure(c, 30.0f, Face::Mono).x + 2.0f; };
    each(first, add);
    each(second, add);
    // Each letter is measured and drawn singly with 2 px after it; the trailing gap is removed so
    // the run centres. The space in "KW " plus its 2 px separates the two runs.
    width -= 2.0f;
    centre_next(width);
    ImRect r = reserve(ImVec2(width, 30.0f));
    float x = r.Min.x;
    auto draw = [&](std::string_view run, Colour colour) {
        each(run, [&](std::string_view c) {
            ui.paint.text(ImVec2(x, r.Min.y), Face::Mono, 30.0f, colour, c);
            x += ui.measure(c, 30.0f, Face::Mono).x + 2.0f;
        });
    };
    draw(first, Palette::accent());
    draw(second, Palette::highlight());
    advance(12.0f);
    float s = Ui::scale();
    centred_label(ui, "It reads your telemetry and tells you what to change.", 14.0f * s, theme::weak(), face());
    advance(10.0f);
    centred_label(ui, "telemetry and a race engineer for Assetto Corsa and Competizione, on Linux", 11.0f * s,
                  theme::weak(), face());
}

bool arrow(Ui& ui, bool forward) {
    Id id = ui.auto_id();
    Hit hit = sense(id, ImVec2(22, 22));
    float h = hover(ui, id, hit.hovered);
    Colour colour = blended(theme::weak(), Palette::highlight(), h);
    ImVec2 c = hit.rect.GetCenter();
    // The tip is 3.52 px ahead of the centre in the chosen direction, the base 4.84 px above and
    // below.
    float d = 0.16f * 22.0f * (forward ? 1.0f : -1.0f);
    ImVec2 tri[] = {ImVec2(c.x + d, c.y), ImVec2(c.x - d, c.y - 0.22f * 22.0f), ImVec2(c.x - d, c.y + 0.22f * 22.0f)};
    // The painter has no filled triangle; the arrow goes straight to the draw list.
    if (colour.a) ui.paint.list()->AddTriangleFilled(tri[0], tri[1], tri[2], to_draw_list(colour));
    if (hit.hovered) pointing_hand();
    return hit.clicked;
}

void status(Ui& ui, Colour colour, bool demo, bool detected, float growth, std::string_view text) {
    ImRect box = reserve(ImVec2(12, 12));
    ImVec2 c = box.GetCenter();
    ring(ui, c, 4.5f, colour);
    // The demo always shows a full dot; a detected game shows one grown by growth; otherwise only
    // the ring.
    if (demo)
        ui.paint.circle_filled(c, 3.0f, colour);
    else if (detected)
        ui.paint.circle_filled(c, 3.0f * growth, colour);
    ImGui::SameLine(0, 4.0f);
    float size = 14.0f * Ui::scale();
    ImVec2 m = ui.measure(text, size, face());
    ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, c.y - m.y * 0.5f));
    label(ui, text, size, colour, face());
}

void on_this_machine::row(Ui& ui, std::string_view name, std::string_view value, Colour colour) {
    float s = Ui::scale();
    float top = ImGui::GetCursorScreenPos().y;
    // The row is as tall as the value's text, and the smaller name is centred on it.
    float height = ui.measure(value, 14.0f * s, face()).y;
    ImVec2 m = ui.measure(name, 11.0f * s, face());
    ui.paint.text(ImVec2(ImGui::GetCursorScreenPos().x, top + (height - m.y) * 0.5f), face(), 11.0f * s, theme::weak(), name);
    right_end(ui, top, height, value, 14.0f * s, colour, 0.0f);
    // Reserves the whole remaining width so the next row starts below.
    reserve(ImVec2(ImGui::GetContentRegionAvail().x, height));
}

void reports(Ui& ui, const ac_core::games::Capabilities& c) {
    const std::pair<std::string_view, bool> rows[] = {
        {"Tyre wear", c.tyre_wear},       {"Tread temperatures", c.tyre_edge_temps},
        {"Ride height", c.ride_height},   {"Wind", c.wind},
        {"Brake pad wear", c.brake_wear}, {"Track grip", c.track_grip},
        {"Track limits", c.lap_validity}, {"Sector times", c.sectors},
    };
    float size = 14.0f * Ui::scale();
    // Pushed for the rows and popped after the loop, so spacing elsewhere is unchanged.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(10, 6));
    for (const auto& [text, set] : rows) {
        ImVec2 m = ui.measure(text, size, face());
        // Rows are at least 16 px, the mark's box, with mark and text each centred vertically.
        float height = std::max(16.0f, m.y);
        float top = ImGui::GetCursorScreenPos().y;
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top + (height - 16.0f) * 0.5f));
        ImRect box = reserve(ImVec2(16, 16));
        ImVec2 o = box.GetCenter();
        const float w = 16.0f;
        if (set) {
            ImVec2 tick[] = {ImVec2(o.x - 0.18f * w, o.y), ImVec2(o.x - 0.036f * w, o.y + 0.144f * w),
                             ImVec2(o.x + 0.18f * w, o.y - 0.144f * w)};
            ui.paint.polyline(std::span<const ImVec2>(tick, 3), Palette::good(), 1.6f);
        } else {
            ui.paint.circle_filled(o, 0.07f * w, Colour::rgb(80, 80, 80));
        }
        ImGui::SameLine();
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top + (height - m.y) * 0.5f));
        label(ui, text, size, set ? Palette::text() : Colour::rgb(95, 95, 95), face());
    }
    ImGui::PopStyleVar();
}

void cards(Ui& ui, const Facts& facts, Choice& choice) {
    const ac_core::games::Game& game = shown_game(facts.game);
    const ac_core::games::Capabilities caps = game.supported()->capabilities;
    const Survey& found = facts.survey ? *facts.survey : survey();
    const float s = Ui::scale();
    const Colour weak = theme::weak();

    // The left column holds SIMULATOR and ON THIS MACHINE, the right THIS GAME REPORTS.
    panel::detail::Columns cols = panel::detail::begin_columns(2);
    panel::detail::column(cols, 0);
    panel::framed(ui, "SIMULATOR", [&](Ui& u) {
        float top = ImGui::GetCursorScreenPos().y;
        bool back = arrow(u, false);
        ImGui::SameLine(0, 8.0f);
        ImVec2 m = u.measure(game.name, 19.0f, face());
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCursorScreenPos().x, top + (22.0f - m.y) * 0.5f));
        label(u, game.name, 19.0f, Palette::highlight(), face());
        ImGui::SameLine();
        ImGui::SetCursorScreenPos(ImVec2(ImGui::GetCurrentWindow()->WorkRect.Max.x - 22.0f, top));
        bool forward = arrow(u, true);
        // Either arrow asks for the neighbouring registry entry; if both report a click, forward
        // wins.
        if (back || forward) {
            choice.kind = Choice::Kind::Game;
            choice.game = std::string(ac_core::games::registry::next_to(game.id, forward).id);
        }
        advance(12.0f);
        // growth eases toward 1 while the game is detected, so its dot grows rather than appearing
        // at once.
        float growth = u.memory.animate_bool(derive(u.layout_id(), "publishing"), facts.detected, motion::slide_seconds());
        if (facts.demo)
            status(u, Palette::warning(), true, facts.detected, growth, "demo — made-up data");
        else if (facts.detected)
            status(u, Palette::good(), false, true, growth, "detected, publishing");
        else
            status(u, weak, false, false, growth, "waiting for the simulator");
        advance(14.0f);
        wrapped(u,
                "Which simulator is a choice, not a guess. Both games publish under the same three names, so a wrong "
                "guess is not an error — it is plausible numbers.",
                11.0f * s, weak, face(), ImGui::GetContentRegionAvail().x);
    });
    advance(12.0f);
    panel::framed(ui, "ON THIS MACHINE", [&](Ui& u) {
        using on_this_machine::row;
        row(u, "GAME FOLDER", found.root ? "found" : "not found",
            found.root ? Palette::good() : (facts.demo ? weak : Palette::warning()));
        row(u, "CARS", fmt::format("{}", found.cars), Palette::text());
        row(u, "CIRCUITS", fmt::format("{}", found.tracks), Palette::text());
        row(u, "YOUR RECORDS", fmt::format("{}", found.records), Palette::text());
        // Without a value in Facts, game_is_up() is asked every frame.
        bool running = facts.running ? *facts.running : game_is_up();
        row(u, "THE GAME", running ? "running" : "not running", running ? Palette::good() : weak);
        float wrap = ImGui::GetContentRegionAvail().x;
        if (found.root) {
            advance(8.0f);
            wrapped(u, ac_core::unicode::replace_invalid(found.root->string()), 11.0f * s, weak, face(), wrap);
        }
        if (facts.demo) {
            advance(8.0f);
            wrapped(u,
                    found.root ? "The demo needs none of this. It borrows your car's shape and the circuit from these "
                                 "files where they are there."
                               : "The demo needs none of this — nothing above has to be found for it to run. Without "
                                 "the game's files the car is drawn as a generic shape and the circuit is traced from "
                                 "the driving.",
                    11.0f * s, weak, face(), wrap);
        }
    });
    panel::detail::end_column(cols);
    panel::detail::column(cols, 1);
    panel::framed(ui, "THIS GAME REPORTS", [&](Ui& u) {
        label(u, fmt::format("{} of {} measured", measured(caps), 8), 11.0f * s, Palette::good(), face());
        advance(8.0f);
        reports(u, caps);
    });
    panel::detail::end_column(cols);
    panel::detail::end_columns(cols);
}

void footer(Ui& ui, std::string_view game) {
    float size = 11.0f * Ui::scale();
    const std::string parts[] = {fmt::format("core {}", ac_core::CORE_VERSION), "·",
                                 fmt::format("reading {}", shown_game(game).short_name), "·",
                                 fmt::format("{} · {}", "linux", "x86_64")};
    bool first = true;
    for (const std::string& p : parts) {
        if (!first) ImGui::SameLine();
        first = false;
        label(ui, p, size, theme::weak(), face());
    }
}

bool start_button(Ui& ui) {
    Id id = ui.auto_id();
    centre_next(230.0f);
    Hit hit = sense(id, ImVec2(230, 48));
    float h = hover(ui, id, hit.hovered);
    // Hover blends the fill up to 28 % toward white.
    ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, blended(Palette::highlight(), Colour::rgb(255, 255, 255), 0.28f * h));
    ImVec2 m = ui.measure("START", 19.0f, Face::Mono);
    ImVec2 c = hit.rect.GetCenter();
    ui.paint.text(ImVec2(c.x - m.x * 0.5f, c.y - m.y * 0.5f), Face::Mono, 19.0f, Colour::rgb(0, 0, 0), "START");
    if (hit.hovered) pointing_hand();
    advance(10.0f);
    centred_label(ui, "nothing is read until you start", 11.0f * Ui::scale(), theme::weak(), face());
    return hit.clicked;
}

Choice launcher(Ui& ui, const ImRect& area, const Facts& facts) {
    Choice choice;
    backdrop::backdrop(ui, area, facts.seconds);
    advance(10.0f);
    header(ui);
    advance(10.0f);
    {
        ImVec2 at = ImGui::GetCursorScreenPos();
        // The 1-px line spans the whole area, not just the column.
        ImRect line = reserve(ImVec2(area.GetWidth(), 1.0f));
        ui.paint.rect_filled(ImVec2(area.Min.x, at.y), ImVec2(area.Max.x, line.Max.y), Palette::border());
    }
    // What is left above the bottom band, floored at 0 on short windows.
    float height = std::max(0.0f, area.Max.y - BAND - ImGui::GetCursorScreenPos().y);
    ImGui::BeginChild("launcher-column", ImVec2(area.GetWidth(), height), false, ImGuiWindowFlags_NoBackground);
    {
        ImGuiWindow* w = ImGui::GetCurrentWindow();
        // Centres the column; an area narrower than 880 px gets margin 0.
        float margin = round32(std::max((ImGui::GetContentRegionAvail().x - COLUMN) * 0.5f, 0.0f));
        float left = w->DC.CursorPos.x + margin;
        w->DC.CursorPos.x = left;
        w->DC.CursorStartPos.x = left;
        ImGui::BeginGroup();
        float saved_work = w->WorkRect.Max.x, saved_content = w->ContentRegionRect.Max.x;
        // Both right edges are set to the column's, so available-width queries and right_end stay
        // inside it until they are restored below.
        w->WorkRect.Max.x = w->ContentRegionRect.Max.x = left + COLUMN;
        advance(36.0f);
        masthead(ui);
        advance(24.0f);
        // Shown only for a newer release that has a Linux build.
        if (facts.newer && facts.newer->for_linux) {
            advance(6.0f);
            notice(ui, *facts.newer, choice);
            advance(24.0f);
        }
        cards(ui, facts, choice);
        advance(18.0f);
        ImRect rule = reserve(ImVec2(COLUMN, 1.0f));
        ui.paint.rect_filled(rule.Min, ImVec2(rule.Min.x + COLUMN, rule.Min.y + 1.0f), Palette::border());
        advance(8.0f);
        footer(ui, facts.game);
        advance(28.0f);
        w->WorkRect.Max.x = saved_work;
        w->ContentRegionRect.Max.x = saved_content;
        ImGui::EndGroup();
    }
    ImGui::EndChild();
    // The start button sits in the bottom band whatever height the column took.
    ImGui::SetCursorScreenPos(ImVec2(area.Min.x, area.Max.y - BAND));
    advance(10.0f);
    // A start click overrides any game switch made earlier in the same frame.
    if (start_button(ui)) {
        choice.kind = Choice::Kind::Start;
        choice.game.clear();
    }
    return choice;
}

}  // namespace kerbwright::launcher
