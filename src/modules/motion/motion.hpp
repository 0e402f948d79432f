#pragma once
// Motion: process-wide animation values read by every panel and button, and the entrance
// progress of a panel. Window thread only; plain values.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/util/result.hpp"

namespace kerbwright::widgets {
class Memory;
}

namespace kerbwright::motion {

inline bool ON = false;
inline float STRENGTH = 0;
inline float PACE = 0;
inline std::uint32_t PARTS = 0xFFFFFFFFu;
inline float CLOCK = 0;

constexpr std::uint32_t RISE = 1, CASCADE = 2, LIFT = 4, BREATH = 8, DRIFT = 16;

enum class Strength : std::uint8_t { Gentle, Full };
enum class Pace : std::uint8_t { Calm, Steady, Quick };

struct Chosen {
    Strength strength = Strength::Full;
    Pace pace = Pace::Steady;
    bool rise = true;
    bool cascade = true;
    bool lift = true;
    bool breath = true;
    bool drift = true;

    bool operator==(const Chosen&) const = default;

    static ac_core::Result<Chosen> parse(std::string_view text);
    static Chosen load(const std::filesystem::path& file);
    // Pretty JSON under the extension "writing", then moved over the file; failures ignored.
    void save(const std::filesystem::path& file) const;
};

std::filesystem::path file(const std::filesystem::path& program_dir);

// Puts one record's values into STRENGTH, PACE and PARTS (ON unchanged).
void apply(const Chosen& chosen);

struct Feel {
    // ON = switched_on; the file's values when on, the neutral ones when off.
    static void set(bool switched_on, const std::filesystem::path& file);
};

// Seconds an entrance takes: PACE × (0.18 + 0.17 × STRENGTH), 0 counting as 1.
float arrival_seconds();
// Seconds of hover and selection fades: 0.12 without motion, PACE × (0.12 + 0.1 × STRENGTH) with it.
float hover_seconds();
// Seconds a bar slides: 0.18 without motion, the arrival time with it.
float slide_seconds();

// Entrance progress 0..1 of the thing with this id; 1 at once without motion.
float arrival(widgets::Memory& memory, std::uint32_t id);

// Back to the values the process starts with.
void reset();

}  // namespace kerbwright::motion
