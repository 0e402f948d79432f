/*
 * Tests the look and motion settings: the globals that look::settle and look::set fill from a
 * Chosen, the palettes, the strict parsing of look and motion files, and the arrival curve that
 * motion paces. LookTest unsettles the look before and after each test and resets motion
 * afterwards, because both live in globals that later tests read. Parsing either takes a whole
 * file or refuses it, and loading a refused file yields a default Chosen. Arrival is timed by the
 * frames of a widgets::Memory and keyed by an id.
 */
#include "src/modules/look/look.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "src/modules/motion/motion.hpp"
#include "src/widgets/memory.hpp"

namespace kerbwright {
namespace {

class LookTest : public ::testing::Test {
protected:
    void SetUp() override { look::unsettle(); }
    void TearDown() override {
        look::unsettle();
        motion::reset();
    }
    // Keeps the low 24 bits of a slot; the top byte is checked separately, for slot 2 only.
    std::uint32_t rgb(int slot) { return look::SLOTS[slot] & 0xFFFFFF; }
};

TEST_F(LookTest, no_file_settles_the_defaults) {
    // A path that does not exist still settles, using the default choices.
    look::set(true, "/nonexistent/look.json");
    EXPECT_TRUE(look::SETTLED);
    EXPECT_EQ(rgb(0), 0x0A0A0Fu);
    EXPECT_EQ(rgb(1), 0xDCDCE6u);
    EXPECT_EQ(rgb(2), 0x00B4FFu);
    EXPECT_EQ(look::SLOTS[2] >> 24, 0xFFu);
    EXPECT_FLOAT_EQ(look::SCALE, 1.0f);
    EXPECT_FLOAT_EQ(look::DENSITY, 1.0f);
    EXPECT_EQ(look::CORNERS, 0u);
    EXPECT_FLOAT_EQ(look::EDGES, 1.0f);
    EXPECT_FLOAT_EQ(look::GROUND, 1.0f);
    EXPECT_FLOAT_EQ(look::LOUDNESS, 1.0f);
    EXPECT_FLOAT_EQ(look::READING, 1.0f);
    EXPECT_FALSE(look::LIGHT);
    EXPECT_TRUE(look::SHOUT && look::BACKDROP && look::PAPER && look::LAP);
    EXPECT_FALSE(look::MARKED || look::ONE_COLOUR || look::MIXED_FACE);
}

TEST_F(LookTest, sharper_terminal_colours) {
    look::Chosen c;
    c.contrast = look::Contrast::Sharper;
    look::settle(c);
    // Eight slots are checked here, as in the palette test.
    std::uint32_t want[] = {0x0A0A0F, 0xE3E3EB, 0x00C4FF, 0xFFB800, 0x666E7E, 0xFFE35F, 0xFF5F5F, 0x69DA9B};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rgb(i), want[i]) << "slot " << i;
}

TEST_F(LookTest, softer_and_cool_terminal_colours) {
    look::Chosen c;
    c.contrast = look::Contrast::Softer;
    c.warmth = look::Warmth::Cool;
    look::settle(c);
    EXPECT_EQ(rgb(1), 0xB1B5C5u);
    EXPECT_EQ(rgb(2), 0x0192D6u);
    EXPECT_EQ(rgb(4), 0x313A4Eu);
    EXPECT_EQ(rgb(7), 0x33AA6Du);
}

TEST_F(LookTest, every_palette_settles_its_own_colours_and_only_paper_is_light) {
    for (const look::Start& p : look::palettes()) {
        look::Chosen c;
        c.palette = std::string(p.name);
        look::settle(c);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(rgb(i), p.colours[i]) << p.name << " slot " << i;
        // Only the palette named Paper may leave LIGHT set.
        EXPECT_EQ(look::LIGHT, p.name == "Paper") << p.name;
    }
    EXPECT_EQ(look::palettes().size(), 5u);
    look::Chosen lower;
    // A lower-case name is still matched to Paper.
    lower.palette = "paper";
    look::settle(lower);
    EXPECT_TRUE(look::LIGHT);
}

TEST_F(LookTest, factor_choices) {
    look::Chosen c;
    c.corners = look::Corners::Soft;
    c.edges = look::Edges::Quiet;
    c.behind = look::Behind::Nothing;
    look::settle(c);
    EXPECT_EQ(look::CORNERS, 4u);
    // Quiet edges settle to 0.0001 rather than to zero.
    EXPECT_FLOAT_EQ(look::EDGES, 0.0001f);
    // Behind::Nothing turns PAPER and LAP off but leaves BACKDROP on.
    EXPECT_FALSE(look::PAPER || look::LAP);
    EXPECT_TRUE(look::BACKDROP);
}

struct FileCase {
    const char* text;
    bool valid;
};

class LookFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(LookFileTest, whole_file_is_taken_or_refused) {
    EXPECT_EQ(look::Chosen::parse(GetParam().text).ok(), GetParam().valid) << GetParam().text;
}

// palette, scale and density must all be present, known and given once. Unknown keys of any type
// are allowed, a known key with a non-string value is refused, and any text after the closing
// brace is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookFileTest,
    ::testing::Values(FileCase{R"({"palette":"Ice","scale":"Large","density":"Tight"})", true},
                      FileCase{R"({"palette":"Ice","scale":"Large"})", false},
                      FileCase{R"({"palette":"Ice","scale":"normal","density":"Tight"})", false},
                      FileCase{R"({"palette":"Ice","scale":"Large","density":"Tight","extra":[1,{}]})", true},
                      FileCase{R"({"palette":"Ice","scale":"Large","density":"Tight","palette":"Ice"})", false},
                      FileCase{R"({"palette":"Ice","scale":"Large","density":"Tight","backdrop":1})", false},
                      FileCase{R"({"palette":"Ice","scale":"Large","density":"Tight"} x)", false}));

TEST_F(LookTest, a_refused_file_keeps_nothing_of_it) {
    auto dir = std::filesystem::temp_directory_path() / "kw-look-test";
    std::filesystem::create_directories(dir);
    auto f = look::file(dir);
    EXPECT_EQ(f.filename(), "look.json");
    // Each std::ofstream temporary truncates the file and is closed at the end of its statement,
    // so the text is complete before load reads it.
    std::ofstream(f) << R"({"palette":"Paper","scale":"Large"})";
    // The file lacks density, so even its palette is dropped and load gives the default Chosen.
    EXPECT_EQ(look::Chosen::load(f), look::Chosen{});
    std::ofstream(f) << R"({"palette":"Paper","scale":"Large","density":"Roomy"})";
    EXPECT_EQ(look::Chosen::load(f).palette, "Paper");
    std::filesystem::remove_all(dir);
}

TEST(Motion, file_needs_strength_and_known_choices) {
    auto gentle = motion::Chosen::parse(R"({"strength":"Gentle"})");
    ASSERT_TRUE(gentle.ok());
    motion::apply(*gentle);
    EXPECT_FLOAT_EQ(motion::STRENGTH, 0.5f);
    EXPECT_FLOAT_EQ(motion::PACE, 1.0f);
    EXPECT_EQ(motion::PARTS, 31u);
    // A file without strength is refused, and so is a value that is not a pace.
    EXPECT_FALSE(motion::Chosen::parse(R"({"pace":"Calm"})").ok());
    EXPECT_FALSE(motion::Chosen::parse(R"({"strength":"Full","pace":"Gentle"})").ok());
    motion::reset();
}

TEST(Motion, save_then_load_round_trips) {
    auto dir = std::filesystem::temp_directory_path() / "kw-motion-test";
    // The folder is not created here, so the round trip also expects save to create it.
    auto f = motion::file(dir);
    motion::Chosen c;
    c.pace = motion::Pace::Quick;
    c.drift = false;
    c.save(f);
    EXPECT_EQ(motion::Chosen::load(f), c);
    // Feel::set(true, f) takes the saved choices: Quick gives PACE 0.6, and PARTS is 15 rather
    // than the 31 seen with Gentle.
    motion::Feel::set(true, f);
    EXPECT_TRUE(motion::ON);
    EXPECT_FLOAT_EQ(motion::PACE, 0.6f);
    EXPECT_EQ(motion::PARTS, 15u);
    motion::Feel::set(false, f);
    // With Feel off, PARTS has every bit set.
    EXPECT_EQ(motion::PARTS, 0xFFFFFFFFu);
    motion::reset();
    std::filesystem::remove_all(dir);
}

struct ArrivalCase {
    motion::Pace pace;
    float seconds;
};

class ArrivalTest : public ::testing::TestWithParam<ArrivalCase> {};

TEST_P(ArrivalTest, reaches_one_after_the_paced_time_and_stays) {
    motion::Chosen c;
    c.pace = GetParam().pace;
    motion::ON = true;
    motion::apply(c);
    widgets::Memory m;
    // The first arrival call for id 7 happens at frame time 10 and reads 0.
    m.begin_frame(10);
    EXPECT_FLOAT_EQ(motion::arrival(m, 7), 0.0f);
    m.begin_frame(10 + GetParam().seconds * 0.5);
    // Half the paced time reads 0.5 within 0.001, the full time reads 1, and later frames stay at
    // 1.
    EXPECT_NEAR(motion::arrival(m, 7), 0.5f, 1e-3);
    m.begin_frame(10 + GetParam().seconds);
    EXPECT_FLOAT_EQ(motion::arrival(m, 7), 1.0f);
    m.begin_frame(100);
    EXPECT_FLOAT_EQ(motion::arrival(m, 7), 1.0f);
    motion::ON = false;
    // With ON false, a fresh id 8 arrives at once.
    EXPECT_FLOAT_EQ(motion::arrival(m, 8), 1.0f) << "without motion, at once";
    motion::reset();
}

// Quick's 0.21 s equals Steady's 0.35 s times the 0.6 PACE that Quick sets in the round-trip test,
// and Calm's 0.56 s is 1.6 times 0.35 s.
INSTANTIATE_TEST_SUITE_P(Paces, ArrivalTest,
                         ::testing::Values(ArrivalCase{motion::Pace::Steady, 0.35f}, ArrivalCase{motion::Pace::Calm, 0.56f},
                                           ArrivalCase{motion::Pace::Quick, 0.21f}));

}  // namespace
}  // namespace kerbwright
