/*
 * Draws the replay transport row and works out the turned corners of the car drawing's rectangle.
 * transport first advances the cursor, a 0..1 fraction of the lap, by the frame time when playing.
 * It then lays out on one line a play/pause button, two step buttons, a percentage, five speed
 * chips and a right-aligned hint. The caller owns cursor, playing and speed; transport changes
 * them on clicks and asks for a repaint while playing so playback continues without input.
 */
#include "src/widgets/playback.hpp"

#include <cmath>

#include <fmt/format.h>

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::widgets {
namespace playback {
namespace {

// Each entry is a chip label and its multiplier. A chip is lit when speed is within 0.001 of its
// multiplier, so a speed outside this list lights none.
constexpr std::array<std::pair<const char*, float>, 5> SPEEDS = {
    {{"0.25x", 0.25f}, {"0.5x", 0.5f}, {"1x", 1.0f}, {"2x", 2.0f}, {"4x", 4.0f}}};

// Wraps into [0, 1). fmod keeps the sign, so negatives get 1 added: −0.02 becomes 0.98.
float wrapped(float x) {
    x = std::fmod(x, 1.0f);
    return x < 0 ? x + 1.0f : x;
}

}  // namespace

bool button(Ui& ui, std::string_view text, float width) {
    Id id = ui.auto_id();
    Hit hit = sense(id, ImVec2(width, 26));
    // t eases toward 1 while hovered, and the fill blends toward an opaque highlight by up to 55%.
    float t = ui.memory.animate_bool(derive(id, "hover"), hit.hovered, motion::hover_seconds());
    Colour high = Palette::highlight();
    high.a = 255;
    ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, blended(theme::noninteractive_fill(), high, 0.55f * t));
    ImVec2 s = ui.measure(text, 13, Face::Mono);
    ImVec2 c = hit.rect.GetCenter();
    // Text turns black once the fill is past half lit, to keep contrast.
    ui.paint.text(ImVec2(c.x - s.x / 2, c.y - s.y / 2), Face::Mono, 13, t > 0.5f ? Colour::rgb(0, 0, 0) : Palette::highlight(),
                  text);
    if (hit.hovered) pointing_hand();
    return hit.clicked;
}

bool transport(Ui& ui, float& cursor, bool& playing, float& speed, float lap_seconds) {
    if (playing) {
        // The frame time is capped at 0.1 s so a stall does not jump the cursor. A lap time of 1 s
        // or less falls back to 90 s. Example: 1x speed, a 60 s lap and a 16 ms frame advance the
        // cursor by about 0.00027.
        float dt = std::min(ui.dt(), 0.1f);
        float d = lap_seconds > 1.0f ? lap_seconds : 90.0f;
        cursor += dt * speed / d;
        // Loops at the end of the lap by taking off one whole lap.
        if (cursor > 1.0f) cursor -= 1.0f;
    }
    bool moved = false;
    float row_top = ImGui::GetCursorScreenPos().y;
    float row_right = ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x;
    if (button(ui, playing ? "❚❚" : "▶", 34)) playing = !playing;
    beside(6);
    // Steps move the cursor by 2% of the lap, wrap at either end and pause playback. Only these
    // set the returned moved flag.
    for (float step : {-0.02f, 0.02f}) {
        if (button(ui, step < 0 ? "<<" : ">>", 30)) {
            cursor = wrapped(cursor + step);
            playing = false;
            moved = true;
        }
        ImGui::SameLine();
    }
    beside(10);
    float s = Ui::scale();
    // The cursor is shown as a whole percentage right-aligned in three characters.
    label(ui, fmt::format("{:>3.0f}%", cursor * 100.0f), 14 * s, Palette::highlight(), Ui::body_face());
    beside(10);
    // One base id for the chips; each chip derives its id from its index.
    Id chips = ui.auto_id();
    for (std::size_t i = 0; i < SPEEDS.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        Hit hit = sense(derive(chips, static_cast<std::uint32_t>(i)), ImVec2(46, 22));
        bool lit = std::fabs(speed - SPEEDS[i].second) <= 0.001f;
        if (lit) ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, Palette::highlight());
        ImVec2 ts = ui.measure(SPEEDS[i].first, 12, Face::Mono);
        ImVec2 c = hit.rect.GetCenter();
        ui.paint.text(ImVec2(c.x - ts.x / 2, c.y - ts.y / 2), Face::Mono, 12, lit ? Colour::rgb(0, 0, 0) : theme::weak(),
                      SPEEDS[i].first);
        if (hit.hovered) pointing_hand();
        if (hit.clicked) speed = SPEEDS[i].second;
    }
    std::string hint = lap_seconds > 1.0f
                           ? fmt::format("1x is the pace it was driven — this lap took {:.0f}s", lap_seconds)
                           : std::string("drag the bar, or step a corner at a time");
    float hs = 11 * s;
    ImVec2 hsz = ui.measure(hint, hs, Ui::body_face());
    ImGui::SameLine();
    // The hint is right-aligned to the row's right edge but never placed left of where the chips
    // ended. It sits 6 px below the row top.
    float x = std::max(ImGui::GetCursorScreenPos().x, row_right - hsz.x);
    ImGui::SetCursorScreenPos(ImVec2(x, row_top + 6));
    label(ui, hint, hs, theme::weak(), Ui::body_face());
    // Asks for another frame while playing, since the cursor moves without input.
    if (playing) ui.memory.ask_repaint();
    return moved;
}

}  // namespace playback

namespace car {

// Each corner offset (±hx, ±hy) is turned by the standard 2D rotation; with screen y pointing
// down, a positive angle turns clockwise. Example: size 4 × 2 at 90° moves the first corner (−2,
// −1) to centre + (1, −2).
std::array<ImVec2, 4> rotated_rect(ImVec2 centre, ImVec2 size, float angle) {
    float hx = size.x / 2, hy = size.y / 2, c = std::cos(angle), s = std::sin(angle);
    std::array<ImVec2, 4> out;
    const ImVec2 offsets[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i)
        out[i] = ImVec2(centre.x + offsets[i].x * c - offsets[i].y * s, centre.y + offsets[i].y * c + offsets[i].x * s);
    return out;
}

}  // namespace car
}  // namespace kerbwright::widgets
