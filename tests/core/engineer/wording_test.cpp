/*
 * Checks the English and Russian wording that names wheels and frame counts. Each row lists wheel
 * indices 0 to 3 (FL, FR, RL, RR) with the expected sentence-start and mid-sentence phrases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/engineer/wording.hpp"

namespace ac_core::engineer {
namespace {

// One row per wheel set. `phrase` starts a sentence, `mid` sits inside one, and the `_ru` fields
// hold the Russian forms.
struct PhraseRow {
    std::vector<std::uint8_t> wheels;
    const char* phrase;
    const char* mid;
    const char* phrase_ru;
    const char* mid_ru;
};

TEST(Wording, corner_phrases) {
    // An axle, a side or all four wheels get a name. A single wheel or any other set is written as
    // its codes joined by slashes, and these codes never change case.
    const std::vector<PhraseRow> rows{
        {{}, "", "", "", ""},
        {{0}, "FL", "FL", "FL", "FL"},
        {{3}, "RR", "RR", "RR", "RR"},
        {{0, 1}, "Fronts", "fronts", "Передние", "передние"},
        {{2, 3}, "Rears", "rears", "Задние", "задние"},
        {{0, 2}, "Left side", "left side", "Левая сторона", "левая сторона"},
        {{1, 3}, "Right side", "right side", "Правая сторона", "правая сторона"},
        {{0, 1, 2, 3}, "All four", "all four", "Все четыре", "все четыре"},
        {{0, 3}, "FL/RR", "FL/RR", "FL/RR", "FL/RR"},
        {{1, 2, 3}, "FR/RL/RR", "FR/RL/RR", "FR/RL/RR", "FR/RL/RR"},
        {{0, 1, 3}, "FL/FR/RR", "FL/FR/RR", "FL/FR/RR", "FL/FR/RR"},
    };
    for (const PhraseRow& r : rows) {
        EXPECT_EQ(corner_phrase(r.wheels, Language::English), r.phrase);
        EXPECT_EQ(corner_phrase_mid(r.wheels, Language::English), r.mid);
        EXPECT_EQ(corner_phrase(r.wheels, Language::Russian), r.phrase_ru);
        EXPECT_EQ(corner_phrase_mid(r.wheels, Language::Russian), r.mid_ru);
    }
}

TEST(Wording, frames_phrase) {
    // The share is rounded: 31 of 400 is 7.75 %, shown as 8. With a total of 0 the share and the
    // "of the lap" wording are left out.
    EXPECT_EQ(frames_phrase(12, 400, Language::English), "12 frames of the lap (3 %)");
    EXPECT_EQ(frames_phrase(31, 400, Language::English), "31 frames of the lap (8 %)");
    EXPECT_EQ(frames_phrase(5, 0, Language::English), "5 frames");
    EXPECT_EQ(frames_phrase(12, 400, Language::Russian), "12 кадров круга (3 %)");
    EXPECT_EQ(frames_phrase(5, 0, Language::Russian), "5 кадров");
}

}  // namespace
}  // namespace ac_core::engineer
