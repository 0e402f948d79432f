#pragma once
// The look: process-wide presentation values that every widget reads on every frame. Plain
// values, written only on the window thread by settle(); readers test SETTLED (colours) or
// treat a factor of exactly 0 as 1 (nothing settled yet).
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/util/result.hpp"
#include "src/colour.hpp"

namespace kerbwright::look {

inline bool SETTLED = false;
inline std::array<std::uint32_t, 8> SLOTS{};  // 0xFFRRGGBB each
inline float SCALE = 0;
inline float DENSITY = 0;
inline std::uint32_t CORNERS = 0;
inline float EDGES = 0;
inline float GROUND = 0;
inline float LOUDNESS = 0;
inline float READING = 0;
inline bool LIGHT = false;
inline bool MARKED = false;
inline bool SHOUT = true;
inline bool ONE_COLOUR = false;
inline bool MIXED_FACE = false;
inline bool BACKDROP = true;
inline bool PAPER = true;
inline bool LAP = true;

// A factor as readers use it: exactly 0 (never settled) counts as 1.
inline float factor(float v) { return v == 0.0f ? 1.0f : v; }

enum class Scale : std::uint8_t { Compact, Normal, Large, Huge };
enum class Density : std::uint8_t { Tight, Normal, Roomy };
enum class Corners : std::uint8_t { Square, Soft };
enum class Edges : std::uint8_t { Quiet, Line, Bold };
enum class Loudness : std::uint8_t { Quiet, Normal, Loud };
enum class Behind : std::uint8_t { Nothing, Paper, Lap, Both };
enum class Ground : std::uint8_t { Flat, Normal, Raised };
enum class Bars : std::uint8_t { Solid, Marked };
enum class Reading : std::uint8_t { Same, Larger, Huge };
enum class Contrast : std::uint8_t { Softer, Normal, Sharper };
enum class Warmth : std::uint8_t { Cool, Neutral, Warm };
enum class Headings : std::uint8_t { Loud, Plain };

// The look module's choices, in the order look.json writes them.
struct Chosen {
    std::string palette = "Terminal";
    Scale scale = Scale::Normal;
    Density density = Density::Normal;
    Corners corners = Corners::Square;
    Edges edges = Edges::Line;
    Loudness loudness = Loudness::Normal;
    bool backdrop = true;
    bool mixed_face = false;
    Behind behind = Behind::Both;
    Ground ground = Ground::Normal;
    Bars bars = Bars::Solid;
    Reading reading = Reading::Same;
    Contrast contrast = Contrast::Normal;
    Warmth warmth = Warmth::Neutral;
    Headings headings = Headings::Loud;
    bool one_colour = false;

    bool operator==(const Chosen&) const = default;

    // Refuses the whole text on a duplicate or missing required key, a wrong type or an
    // unknown choice; unknown keys are skipped.
    static ac_core::Result<Chosen> parse(std::string_view text);
    // The file's choices, or the defaults when it is missing or unusable; never reports.
    static Chosen load(const std::filesystem::path& file);
};

// One palette as settling needs it: its name and eight colours 0xRRGGBB in slot order.
struct Start {
    std::string_view name;
    std::array<std::uint32_t, 8> colours;
};

// The built-in palettes in their fixed order.
std::span<const Start> palettes();

// "look.json" in the program's directory.
std::filesystem::path file(const std::filesystem::path& program_dir);

// Writes every look value from one record and marks the look settled.
void settle(const Chosen& chosen, std::span<const Start> from = palettes());
// The file's choices when the look module is switched on, else the defaults.
void set(bool switched_on, const std::filesystem::path& file);
// Back to the values the process starts with (nothing settled).
void unsettle();

// A slot as a colour: settled value, else the built-in "Terminal" one.
Colour colour(int slot);
// The built-in "Terminal" colour of a slot.
Colour builtin(int slot);

}  // namespace kerbwright::look
