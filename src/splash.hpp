#pragma once
// The start splash: for the first 2.1 s the window is covered, a wave is traced across it, the
// prompt mark grows and the name fades in; from 1.68 s it all fades out.
#include <vector>

#include "src/widgets/ui.hpp"

namespace kerbwright::splash {

inline constexpr float GONE_AT = 2.1f;
inline constexpr float FADES_FROM = 1.68f;

// Ease-out over `d` seconds from `s0`: 1 − (1 − p)³.
float ease(float t, float s0, float d);
// The splash's strength at t: 1 until 1.68 s, 0 from 2.1 s.
float fade(float t);
// The mark size for a content area `height` px tall.
float mark_size(float height);
// The traced part of the wave at t (empty before it starts).
std::vector<ImVec2> wave(const ImRect& area, float t);

// Draws the splash for t seconds since start over everything; nothing from 2.1 s.
void splash(widgets::Ui& ui, const ImRect& area, float t);

}  // namespace kerbwright::splash
