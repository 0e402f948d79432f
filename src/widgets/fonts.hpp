#pragma once
// The two type families, DejaVu Sans Mono and DejaVu Sans, baked into ImGui's atlas at the
// sizes the window uses; text at other sizes is drawn scaled from the nearest larger bake.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "core/util/result.hpp"

namespace kerbwright::widgets {

enum class Face { Mono, Sans };

// Sizes baked for each family, in pixels, ascending.
inline constexpr std::array<float, 10> BAKED = {11, 12, 13, 14, 16, 18, 22, 26, 34, 44};

class Fonts {
public:
    // Adds both families to the atlas (each filled in from the other where it lacks a glyph).
    // The atlas is built by whoever uploads it (the renderer backend or the test harness).
    ac_core::Result<void> load(ImFontAtlas& atlas, const std::string& dir);

    // The baked font to draw `size` px text with.
    ImFont* pick(Face face, float size) const;
    bool loaded() const { return mono_[0] != nullptr; }

private:
    std::array<ImFont*, BAKED.size()> mono_{};
    std::array<ImFont*, BAKED.size()> sans_{};
};

// The glyph ranges baked: Latin, Greek, Cyrillic and the symbols the window writes.
const ImWchar* glyph_ranges();
// Every character outside ASCII that some text of the window writes; each must be in the atlas.
const std::vector<unsigned>& needed_characters();

// Text size at `size` px in a face, measured with the font that draws it.
ImVec2 measure(const Fonts& fonts, Face face, float size, std::string_view text, float wrap = 0.0f);

}  // namespace kerbwright::widgets
