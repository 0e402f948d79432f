#pragma once
// Colours and the ImGui style from the look values: the seven named colours every widget asks
// for, the verdict colour of a reading against its window, and the style the whole window uses.
#include "src/colour.hpp"

struct ImGuiContext;

namespace kerbwright::widgets {
class Fonts;
}

namespace kerbwright {

struct Palette {
    static Colour good();
    static Colour text();
    static Colour accent();
    static Colour border();
    static Colour warning();
    static Colour critical();
    static Colour highlight();
};

namespace theme {

// Good values run from lo to hi; hi itself is outside when `hi_excluded`.
struct Window {
    float lo = 0;
    float hi = 0;
    bool hi_excluded = false;
};

Colour verdict(const Window& window, float value, float margin);

// Window and panel background, look slot 0.
Colour backdrop();
// ImGui's dimmed text (text at 0.6) and emphasised text.
Colour weak();
Colour strong();
// Fill and outline of non-interactive widgets (bars, panel wash).
Colour noninteractive_fill();
Colour noninteractive_outline();

// Writes the style of the whole window from the look values. With fonts, also chooses the
// default font by the look's face choice.
void apply(ImGuiContext& context, const widgets::Fonts* fonts = nullptr);

}  // namespace theme
}  // namespace kerbwright
