#pragma once
// What every widget is handed: the layer's memory, the fonts and the painter, over the current
// ImGui window. Widgets are functions of a Ui&; small layout helpers live here too.
#include <cmath>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "src/colour.hpp"
#include "src/modules/look/look.hpp"
#include "src/widgets/fonts.hpp"
#include "src/widgets/memory.hpp"
#include "src/widgets/painter.hpp"

namespace kerbwright::widgets {

struct Ui {
    Memory& memory;
    const Fonts& fonts;
    Painter& paint;
    // Top of the content of the panel being drawn (screen y), for panel::measured.
    float content_top = 0;

    // The identity of the layout being drawn into (the top of ImGui's id stack).
    Id layout_id() const { return ImGui::GetCurrentWindow()->IDStack.back(); }
    // The next automatic identity of that layout.
    Id auto_id() { return memory.next_auto_id(layout_id()); }
    double now() const { return memory.now(); }
    float dt() const { return ImGui::GetIO().DeltaTime; }

    // look::SCALE as a factor (0 counting as 1).
    static float scale() { return look::factor(look::SCALE); }
    static float reading() { return look::factor(look::READING); }
    // The family of the ordinary text style: monospace unless the look mixes faces.
    static Face body_face() { return look::MIXED_FACE ? Face::Sans : Face::Mono; }

    ImVec2 measure(std::string_view text, float size, Face face, float wrap = 0) const {
        return widgets::measure(fonts, face, size, text, wrap);
    }
};

// x → round(32 x) / 32: every cursor advance the kit makes.
inline float round32(float x) { return std::round(x * 32.0f) / 32.0f; }

struct Hit {
    ImRect rect;
    bool hovered = false;
    bool clicked = false;
    bool held = false;
};

// Takes room for a widget at the cursor without sensing the pointer.
ImRect reserve(ImVec2 size);
// Takes room and senses clicks under `id` (primary button, or keyboard activation).
Hit sense(Id id, ImVec2 size);
// Moves the cursor down by px (rounded to 1/32 px), without item spacing.
void advance(float px);
// Continues the current row after px of space.
void beside(float px);
// The pointer becomes the pointing hand this frame.
void pointing_hand();

// One line of text as an item, in a size, colour and face.
void label(Ui& ui, std::string_view text, float size, Colour colour, Face face);
// Wrapped text as an item, as wide as `wrap` px.
void wrapped(Ui& ui, std::string_view text, float size, Colour colour, Face face, float wrap);

// The counts of UTF-8 characters (not bytes).
std::size_t characters(std::string_view text);

}  // namespace kerbwright::widgets
