/*
 * Maps the look module's numbered colour slots to the named palette and theme colours. It grades a
 * reading against its good window, and `apply` writes a complete ImGui style from the look values.
 * `verdict` also reads the motion settings and clock to pulse readings that are far outside their
 * window. The palette is read on each call, but the ImGui style follows a changed look only after
 * `apply` runs again.
 */
#include "src/theme.hpp"

#include <cmath>
#include <numbers>

#include <imgui.h>

#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/widgets/fonts.hpp"

namespace kerbwright {

Colour Palette::text() { return look::colour(1); }
Colour Palette::highlight() { return look::colour(2); }
// With a single-colour look, accent uses the same slot as highlight.
Colour Palette::accent() { return look::colour(look::ONE_COLOUR ? 2 : 3); }
Colour Palette::border() { return look::colour(4); }
Colour Palette::warning() { return look::colour(5); }
Colour Palette::critical() { return look::colour(6); }
Colour Palette::good() { return look::colour(7); }

namespace theme {
namespace {

ImVec4 v4(Colour c) {
    // Goes through the packed draw-list form to reach ImGui's float colour.
    std::uint32_t u = to_draw_list(c);
    return ImGui::ColorConvertU32ToFloat4(u);
}

}  // namespace

Colour backdrop() { return look::colour(0); }
Colour weak() { return scaled(Palette::text(), 0.6f); }
// Pure black on light looks, pure white on dark ones.
Colour strong() { return look::LIGHT ? Colour::rgb(0, 0, 0) : Colour::rgb(255, 255, 255); }

Colour noninteractive_fill() {
    // Dark looks use white at alpha 18 of 255.
    return look::LIGHT ? scaled(Palette::text(), 0.12f) : Colour::straight(255, 255, 255, 18);
}
Colour noninteractive_outline() { return Palette::border(); }

Colour verdict(const Window& window, float value, float margin) {
    // A value of zero or less means no reading and gives a dim mix of 45% text and 55% backdrop.
    // Example: text 255 over backdrop 0 gives 115.
    if (value <= 0.0f) {
        Colour t = look::colour(1), b = look::colour(0);
        auto dim = [](std::uint8_t x, std::uint8_t y) { return byte_of(0.45f * x + 0.55f * y + 0.5f); };
        return {dim(t.r, b.r), dim(t.g, b.g), dim(t.b, b.b), 255};
    }
    // With `hi_excluded`, the window is half-open.
    bool inside = window.lo <= value && (window.hi_excluded ? value < window.hi : value <= window.hi);
    bool red = false;
    Colour c = Palette::good();
    if (!inside) {
        // Distance is measured from the nearest edge; beyond the margin the colour is critical,
        // otherwise a warning. Example: window 26 to 28 with margin 1: 28.5 is a warning, 29.5 is
        // critical, and exactly 29 is still a warning.
        float distance = value < window.lo ? window.lo - value : value - window.hi;
        red = distance > margin;
        c = red ? Palette::critical() : Palette::warning();
    }
    // Loudness scales alpha as well as the colour channels.
    float loud = look::factor(look::LOUDNESS);
    c = {byte_of(c.r * loud + 0.5f), byte_of(c.g * loud + 0.5f), byte_of(c.b * loud + 0.5f),
         byte_of(255.0f * loud + 0.5f)};
    if (red && motion::ON && (motion::PARTS & motion::BREATH)) {
        float s = look::factor(motion::STRENGTH);
        // Breathing uses a sine with a period of 2.5 clock units, dimming by up to 15% times the
        // strength. At f = 1 the colour is left as it is.
        float f = 1.0f - 0.15f * s * (0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * motion::CLOCK / 2.5f));
        if (f < 1.0f) c = scaled(c, f);
    }
    return c;
}

void apply(ImGuiContext& context, const widgets::Fonts* fonts) {
    // The caller's current context is restored at the end.
    ImGuiContext* before = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&context);
    // Starts from a fresh stock dark or light style, so only the colours listed below are
    // overridden.
    ImGuiStyle style;
    if (look::LIGHT)
        ImGui::StyleColorsLight(&style);
    else
        ImGui::StyleColorsDark(&style);
    ImVec4* c = style.Colors;
    Colour text = Palette::text(), border = Palette::border(), high = Palette::highlight();
    c[ImGuiCol_Text] = v4(text);
    c[ImGuiCol_TextDisabled] = v4(weak());
    c[ImGuiCol_Border] = v4(border);
    c[ImGuiCol_Separator] = v4(border);
    c[ImGuiCol_SeparatorHovered] = v4(high);
    c[ImGuiCol_SeparatorActive] = v4(high);
    // Selection and header fills use the highlight colour at 0.35.
    c[ImGuiCol_TextSelectedBg] = v4(scaled(high, 0.35f));
    c[ImGuiCol_Header] = v4(scaled(high, 0.35f));
    c[ImGuiCol_NavHighlight] = v4(high);
    c[ImGuiCol_WindowBg] = v4(backdrop());
    c[ImGuiCol_FrameBg] = v4(backdrop());
    c[ImGuiCol_PopupBg] = v4(backdrop());
    c[ImGuiCol_MenuBarBg] = v4(backdrop());
    float corners = static_cast<float>(look::CORNERS);
    style.WindowRounding = style.ChildRounding = style.FrameRounding = corners;
    style.PopupRounding = style.GrabRounding = style.TabRounding = corners;
    style.FrameBorderSize = 1.0f;
    style.PopupBorderSize = 1.0f;
    // From the defaults each time, so repeated calls never compound.
    float d = look::factor(look::DENSITY);
    style.ItemSpacing = ImVec2(8.0f * d, 3.0f * d);
    style.FramePadding = ImVec2(4.0f * d, 1.0f * d);
    // Replaces the context's whole style at once.
    ImGui::GetStyle() = style;
    if (fonts && fonts->loaded()) {
        // A mixed face picks sans, otherwise mono, at 14 px.
        widgets::Face face = look::MIXED_FACE ? widgets::Face::Sans : widgets::Face::Mono;
        ImGui::GetIO().FontDefault = fonts->pick(face, 14.0f);
    }
    ImGui::SetCurrentContext(before);
}

}  // namespace theme
}  // namespace kerbwright
