/*
 * Turns a motion record into the shared animation values, and derives durations and a panel's
 * entrance progress from them. The timing functions read PACE and STRENGTH through look::factor,
 * so the zeros that reset() leaves behave as 1.
 */
#include "src/modules/motion/motion.hpp"

#include "src/modules/look/look.hpp"
#include "src/widgets/memory.hpp"

namespace kerbwright::motion {

void apply(const Chosen& c) {
    STRENGTH = c.strength == Strength::Gentle ? 0.5f : 1.0f;
    // Indexed by Pace: Calm 1.6, Steady 1.0, Quick 0.6. A calm pace stretches every duration.
    constexpr float PACES[] = {1.6f, 1.0f, 0.6f};
    PACE = PACES[static_cast<int>(c.pace)];
    PARTS = (c.rise ? RISE : 0u) | (c.cascade ? CASCADE : 0u) | (c.lift ? LIFT : 0u) | (c.breath ? BREATH : 0u) |
            (c.drift ? DRIFT : 0u);
}

void Feel::set(bool switched_on, const std::filesystem::path& file) {
    ON = switched_on;
    if (switched_on) {
        apply(Chosen::load(file));
    } else {
        STRENGTH = 1.0f;
        PACE = 1.0f;
        // All bits are set, so every part counts as enabled while motion is off.
        PARTS = 0xFFFFFFFFu;
    }
}

// Steady and Full give 1.0 × (0.18 + 0.17) = 0.35 s; Calm and Gentle give 1.6 × 0.265 = 0.424 s.
float arrival_seconds() { return look::factor(PACE) * (0.18f + 0.17f * look::factor(STRENGTH)); }

float hover_seconds() { return ON ? look::factor(PACE) * (0.12f + 0.1f * look::factor(STRENGTH)) : 0.12f; }

float slide_seconds() { return ON ? arrival_seconds() : 0.18f; }

float arrival(widgets::Memory& memory, std::uint32_t id) {
    if (!ON) return 1.0f;
    widgets::Id seen = widgets::derive(id, "arrived");
    // The derived flag marks the first call for this id. The value is pinned at 0 only then, so
    // the animation rises from 0 towards 1.
    if (!memory.flag(seen)) {
        memory.set_flag(seen, true);
        memory.stand(id, 0.0f);
    }
    return memory.animate_bool(id, true, arrival_seconds());
}

void reset() {
    ON = false;
    STRENGTH = 0;
    PACE = 0;
    PARTS = 0xFFFFFFFFu;
    CLOCK = 0;
}

std::filesystem::path file(const std::filesystem::path& program_dir) {
    // The parent of a child of program_dir is program_dir itself. An empty directory falls back to
    // a bare relative name.
    auto folder = (program_dir / "saved_laps").parent_path();
    if (folder.empty()) return "motion.json";
    return folder / "motion.json";
}

}  // namespace kerbwright::motion
