#pragma once
// The launcher's moving backdrop: a soft glow and three slow waves behind the page.
#include <array>
#include <vector>

#include "src/widgets/ui.hpp"

namespace kerbwright::backdrop {

inline constexpr int WAVE_POINTS = 191;

// One wave's points across `area` for phase `phase`, offset `offset` and frequency `frequency`,
// around `baseline` with amplitude `amplitude` × the area's height.
std::vector<ImVec2> hero(float phase, float offset, float frequency, const ImRect& area, float baseline,
                         float amplitude);

// The waves' phase at t seconds: one whole period every 22 s, 0 before the start.
float phase(float t);

// The glow and the waves for `t` seconds since start, then a repaint within 33 ms.
void backdrop(widgets::Ui& ui, const ImRect& area, float t);

}  // namespace kerbwright::backdrop
