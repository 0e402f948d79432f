/*
 * Turns chosen look settings into the module's global drawing values. settle picks a palette by
 * name, ignoring ASCII case and falling back to TERMINAL, keeps slot 0 as the background, and
 * shifts the other seven slots first for contrast and then for warmth. It decides LIGHT from the
 * background's brightness and maps each enum choice to a factor through index tables. unsettle
 * resets the globals and clears SETTLED, after which colour() answers from the built-in palette.
 */
#include "src/modules/look/look.hpp"

#include <cctype>

namespace kerbwright::look {
namespace {

constexpr std::array<std::uint32_t, 8> TERMINAL = {0x0A0A0F, 0xDCDCE6, 0x00B4FF, 0xFFA500,
                                                   0x3C465A, 0xFFDC32, 0xFF3232, 0x3FD07F};

// settle indexes these tables by each enum's integer value, so an enum's values must stay within
// its table's entries.
constexpr float SCALES[] = {0.88f, 1.0f, 1.15f, 1.32f};
constexpr float DENSITIES[] = {0.7f, 1.0f, 1.4f};
constexpr float EDGE_WIDTHS[] = {0.0001f, 1.0f, 2.0f};
constexpr float LOUDNESSES[] = {0.72f, 1.0f, 1.25f};
constexpr float GROUNDS[] = {0.0001f, 1.0f, 2.2f};
constexpr float READINGS[] = {1.0f, 1.3f, 1.7f};

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

struct Rgb {
    float r, g, b;
};

Rgb rgb_of(std::uint32_t v) {
    return {float((v >> 16) & 0xFF), float((v >> 8) & 0xFF), float(v & 0xFF)};
}

Rgb contrasted(Rgb c, Rgb bg, Contrast contrast) {
    switch (contrast) {
    case Contrast::Softer: {
        // Each channel moves 18% toward the background's: 200 over a background of 10 becomes
        // 165.8.
        auto f = [](float x, float x0) { return x + 0.18f * (x0 - x); };
        return {f(c.r, bg.r), f(c.g, bg.g), f(c.b, bg.b)};
    }
    case Contrast::Sharper: {
        // Each channel moves 22% toward 255 when the background channel is no brighter, else
        // toward 0: 200 over 10 becomes 212.1.
        auto f = [](float x, float x0) { return x + 0.22f * ((x0 <= x ? 255.0f : 0.0f) - x); };
        return {f(c.r, bg.r), f(c.g, bg.g), f(c.b, bg.b)};
    }
    case Contrast::Normal: break;
    }
    return c;
}

Rgb warmed(Rgb c, Warmth warmth) {
    if (warmth == Warmth::Neutral) return c;
    // Channels run 0–255, so the tinted sum nearly always exceeds 1 and is scaled back to the
    // original sum, then blended in at 10%: Cool on (100,100,100) gives t ≈ (72.7,95.2,132.2) and
    // a result of about (97.3,99.5,103.2).
    Rgb k = warmth == Warmth::Cool ? Rgb{0.55f, 0.72f, 1.0f} : Rgb{1.0f, 0.86f, 0.66f};
    Rgb t{c.r * k.r, c.g * k.g, c.b * k.b};
    float sum = t.r + t.g + t.b;
    if (sum > 1.0f) {
        float keep = (c.r + c.g + c.b) / sum;
        t = {t.r * keep, t.g * keep, t.b * keep};
    }
    auto f = [](float x, float y) { return x + 0.1f * (y - x); };
    return {f(c.r, t.r), f(c.g, t.g), f(c.b, t.b)};
}

std::uint32_t stored(Rgb c) {
    // Channels are clamped to 0–255 and truncated; alpha is always full.
    auto ch = [](float x) { return static_cast<std::uint32_t>(std::clamp(x, 0.0f, 255.0f)); };
    return 0xFF000000u + ch(c.r) * 65536u + ch(c.g) * 256u + ch(c.b);
}

}  // namespace

std::filesystem::path file(const std::filesystem::path& program_dir) {
    // The parent of program_dir/"saved_laps" is program_dir itself; an empty one gives the
    // relative "look.json".
    auto folder = (program_dir / "saved_laps").parent_path();
    if (folder.empty()) return "look.json";
    return folder / "look.json";
}

void settle(const Chosen& chosen, std::span<const Start> from) {
    const std::array<std::uint32_t, 8>* colours = &TERMINAL;
    for (const Start& p : from) {
        if (same_ignoring_ascii_case(p.name, chosen.palette)) {
            colours = &p.colours;
            break;
        }
    }
    Rgb bg = rgb_of((*colours)[0]);
    // The background keeps its exact colour; only the alpha is forced to full.
    SLOTS[0] = 0xFF000000u | ((*colours)[0] & 0xFFFFFFu);
    for (int slot = 1; slot < 8; ++slot)
        SLOTS[slot] = stored(warmed(contrasted(rgb_of((*colours)[slot]), bg, chosen.contrast), chosen.warmth));
    // Weights 299/587/114 sum to 1000, so the threshold is a weighted brightness of 129:
    // TERMINAL's 0x0A0A0F gives 10570, which is dark.
    LIGHT = 299.0f * bg.r + 587.0f * bg.g + 114.0f * bg.b >= 129000.0f;

    SCALE = SCALES[static_cast<int>(chosen.scale)];
    DENSITY = DENSITIES[static_cast<int>(chosen.density)];
    EDGES = EDGE_WIDTHS[static_cast<int>(chosen.edges)];
    LOUDNESS = LOUDNESSES[static_cast<int>(chosen.loudness)];
    GROUND = GROUNDS[static_cast<int>(chosen.ground)];
    READING = READINGS[static_cast<int>(chosen.reading)];
    // Four per step of the corners choice.
    CORNERS = 4u * static_cast<std::uint32_t>(chosen.corners);

    BACKDROP = chosen.backdrop;
    MIXED_FACE = chosen.mixed_face;
    // Odd `behind` values set PAPER and values of 2 or more set LAP, so 3 sets both.
    PAPER = static_cast<int>(chosen.behind) % 2 == 1;
    LAP = static_cast<int>(chosen.behind) >= 2;
    SHOUT = chosen.headings == Headings::Loud;
    MARKED = chosen.bars == Bars::Marked;
    ONE_COLOUR = chosen.one_colour;
    SETTLED = true;
}

void set(bool switched_on, const std::filesystem::path& file) {
    // Switched off, the default choices are settled instead of the file's.
    settle(switched_on ? Chosen::load(file) : Chosen{});
}

void unsettle() {
    SETTLED = false;
    SLOTS = {};
    SCALE = DENSITY = EDGES = GROUND = LOUDNESS = READING = 0;
    CORNERS = 0;
    LIGHT = MARKED = ONE_COLOUR = MIXED_FACE = false;
    SHOUT = BACKDROP = PAPER = LAP = true;
}

// The slot is masked to 0–7, so slot 9 reads slot 1.
Colour builtin(int slot) { return Colour::hex(TERMINAL[static_cast<std::size_t>(slot) & 7]); }

Colour colour(int slot) {
    return SETTLED ? Colour::hex(SLOTS[static_cast<std::size_t>(slot) & 7]) : builtin(slot);
}

}  // namespace kerbwright::look
