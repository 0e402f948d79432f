/*
 * Draws the mark in a 1.15h × h box: two highlight lines meeting at a tip form the chevron, and an
 * accent bar to its right is the cursor.
 */
#include "src/widgets/logo.hpp"

#include <algorithm>

#include "src/theme.hpp"

namespace kerbwright::widgets::logo {

void logo(Ui& ui, float h) {
    ImRect r = reserve(ImVec2(1.15f * h, h));
    float x0 = r.Min.x, y0 = r.Min.y, y1 = y0 + h, ym = (y0 + y1) * 0.5f;
    // At h = 20 the stroke is 3.2 px; below about 9.4 px it stays 1.5.
    float w = std::max(0.16f * h, 1.5f);
    Colour high = Palette::highlight();
    ImVec2 tip(x0 + 0.52f * h, ym);
    ui.paint.line(ImVec2(x0 + 0.08f * h, y0 + 0.16f * h), tip, high, w);
    ui.paint.line(tip, ImVec2(x0 + 0.08f * h, y1 - 0.16f * h), high, w);
    ui.paint.rect_filled(ImVec2(x0 + 0.66f * h, ym + 0.08f * h), ImVec2(x0 + h, ym + 0.08f * h + 1.15f * w),
                         Palette::accent(), 1.0f);
}

}  // namespace kerbwright::widgets::logo
