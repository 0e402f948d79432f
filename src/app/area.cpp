// The central panel after START: the look's backdrop, then a scroll area per tab and view with the
// selected screen, or the ON AIR panel while this machine only sends.
#include <cmath>
#include <numbers>

#include "src/app/app.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::app {

using namespace widgets;

namespace {

// Red, green and blue times k (rounded), with the given alpha.
Colour faint(Colour c, float k, std::uint8_t alpha) {
    // Each channel is scaled and rounded, so a k below 1 dims it. Example: 200 × 0.045 = 9.
    auto m = [k](std::uint8_t v) { return static_cast<std::uint8_t>(std::lround(v * k)); };
    return {m(c.r), m(c.g), m(c.b), alpha};
}

void paper(Ui& ui, const ImRect& whole) {
    const Colour c = faint(Palette::highlight(), 0.045f, 11);
    // Lines every 96 points counted from the whole window's top-left, so the grid stays in place
    // whichever panel draws it.
    for (float x = whole.Min.x; x < whole.Max.x; x += 96.0f)
        ui.paint.line(ImVec2(x, whole.Min.y), ImVec2(x, whole.Max.y), c, 1.0f);
    for (float y = whole.Min.y; y < whole.Max.y; y += 96.0f)
        ui.paint.line(ImVec2(whole.Min.x, y), ImVec2(whole.Max.x, y), c, 1.0f);
}

void lap_wave(Ui& ui, const ImRect& whole) {
    float p = 0;
    // The wave drifts only when motion's drift part is on; a strength of 0 counts as 1, and at
    // strength 1 a full cycle takes 80 seconds.
    if (motion::ON && (motion::PARTS & motion::DRIFT))
        p = static_cast<float>(ImGui::GetTime()) / 80.0f * (motion::STRENGTH == 0 ? 1.0f : motion::STRENGTH);
    const float h = whole.GetHeight();
    const float base = whole.GetCenter().y + 0.3f * h, amp = 0.13f * h;
    // The 161 points make 160 segments spanning one sine period across the full width, centred 30%
    // of the height below the middle with an amplitude of 13% of it.
    std::array<ImVec2, 161> pts;
    for (int i = 0; i <= 160; ++i) {
        float t = static_cast<float>(i) / 160.0f;
        pts[i] = ImVec2(whole.Min.x + t * whole.GetWidth(), base + amp * std::sin(-2.0f * std::numbers::pi_v<float> * (p + t)));
    }
    ui.paint.polyline(pts, faint(Palette::highlight(), 0.1f, 26), 1.2f);
}

}  // namespace

void App::screen_area(Ui& ui, const ImRect& whole) {
    if (look::BACKDROP) {
        ImGuiWindow* w = ImGui::GetCurrentWindow();
        // The backdrop is clipped to this panel, though the grid and wave are laid out over the
        // whole window.
        ui.paint.push_clip(w->Pos, ImVec2(w->Pos.x + w->Size.x, w->Pos.y + w->Size.y));
        if (look::PAPER) paper(ui, whole);
        if (look::LAP) lap_wave(ui, whole);
        ui.paint.pop_clip();
    }
    const bool shown = selected < screens.size();
    const std::string title = shown ? screens[selected]->title() : std::string("screen");
    const std::uint32_t view = shown ? static_cast<std::uint32_t>(screens[selected]->current_view()) : 0;
    // Hashing the view into the title's hash gives a different child id, and so a separate scroll
    // state, whenever either changes.
    ImGuiID id = ImHashData(&view, sizeof view, ImHashStr(title.c_str()));
    // The padding is pushed only for BeginChild, which reads it: 12 points at the sides, none
    // above and below, where the 10-point advances stand in.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(12, 0));
    ImGui::BeginChild(id, ImVec2(0, 0), false, ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_AlwaysUseWindowPadding);
    ImGui::PopStyleVar();
    advance(10.0f);
    if (live::lan_mode(*state) == ac_core::lan::Mode::OnAir) {
        // ON AIR takes precedence over the selected screen, and is drawn from a copy of its
        // status, settings and sample.
        live::OnAir copy = live::on_air(*state);
        onair::on_air(ui, copy.status, copy.settings, copy.sample);
    } else if (shown) {
        screens[selected]->ui(ui, *state);
    }
    advance(10.0f);
    ImGui::EndChild();
}

}  // namespace kerbwright::app
