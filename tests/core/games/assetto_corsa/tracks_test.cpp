/*
 * Checks how a track folder under content/tracks is read: sections, the map image and map
 * parameters, DRS zones and the AI line, where a layout subfolder's files take precedence and the
 * track folder fills the gaps. It also tests the raw AI line and INI parsers and the install-root
 * lookup. Bad names, and a track path that is a file, are expected to give empty results.
 */
#include "core/games/assetto_corsa/tracks.hpp"

#include <gtest/gtest.h>

#include "core/games/assetto_corsa/paths.hpp"
#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace ac = ac_core::games::assetto_corsa;
using kwtest::write_file;

// Builds an AI line file: the version, the point count and eight zero bytes, then for each point
// four floats (i, 1, 2i, 10i) and four zero bytes, then extra trailing zeros. Point 2 therefore
// has z 4 and distance 20.
std::vector<std::uint8_t> ai_file(std::int32_t version, std::int32_t count, std::size_t points,
                                  std::size_t extra = 0) {
    kwtest::Bytes b;
    b.i32(version).i32(count).zeros(8);
    for (std::size_t i = 0; i < points; ++i)
        b.f32(float(i)).f32(1.0f).f32(float(i) * 2).f32(float(i) * 10).zeros(4);
    b.zeros(extra);
    return b.data();
}

class TrackFolder : public ::testing::Test {
protected:
    kwtest::TempDir root;
    std::filesystem::path track = root / "content" / "tracks" / "spa";
};

TEST_F(TrackFolder, layout_files_win_and_track_files_fill_in) {
    write_file(track / "map.png", "png");
    // This track-level file is ignored because the gp layout has its own sections.ini.
    write_file(track / "data" / "sections.ini", "[SECTION_0]\nTEXT=Track\nIN=0\nOUT=1\n");
    // The comment after the first name is cut, the last section wraps past 1.0, and the section
    // with a non-numeric IN is dropped along with the non-SECTION block, which leaves three
    // sections.
    write_file(track / "gp" / "data" / "sections.ini",
               "[SECTION_0]\nTEXT=Eau Rouge ; uphill\nIN=0.10\nOUT=0.30\n"
               "[SECTION_1]\nTEXT=Kemmel\nIN=0.30\nOUT=0.50\n"
               "[SECTION_2]\nTEXT=Line\nIN=0.95\nOUT=0.05\n"
               "[SECTION_3]\nTEXT=Bad\nIN=x\nOUT=0.6\n[OTHER]\nTEXT=No\nIN=0\nOUT=1\n");
    // Three points plus one stray trailing byte still read as a full line.
    write_file(track / "gp" / "ai" / "fast_lane.ai", ai_file(7, 3, 3, 1));
    auto t = ac::tracks::read(root.path(), "spa", "gp");
    EXPECT_EQ(t.folder, track.string());
    ASSERT_TRUE(t.map_image);
    EXPECT_EQ(*t.map_image, track / "map.png");
    ASSERT_EQ(t.sections.size(), 3u);
    EXPECT_EQ(t.sections[0].name, "Eau Rouge");
    // A position on a shared boundary belongs to the earlier section; 0.97 and 0.02 both fall in
    // the wrapping section, and 0.7 falls in none.
    EXPECT_EQ(t.name_at(0.30f), "Eau Rouge");
    EXPECT_EQ(t.name_at(0.97f), "Line");
    EXPECT_EQ(t.name_at(0.02f), "Line");
    EXPECT_EQ(t.name_at(0.7f), std::nullopt);
    ASSERT_EQ(t.line.size(), 3u);
    EXPECT_EQ(t.line[2].z, 4.0f);
    EXPECT_EQ(t.line[2].distance, 20.0f);
}

TEST_F(TrackFolder, empty_or_missing_layout_reads_the_track_folder) {
    write_file(track / "data" / "sections.ini", "[SECTION_0]\nTEXT=Track\nIN=0\nOUT=1\n");
    // An empty or unknown layout falls back to the track folder, which has no map image here.
    for (const char* layout : {"", "nosuch"}) {
        auto t = ac::tracks::read(root.path(), "spa", layout);
        ASSERT_EQ(t.sections.size(), 1u) << layout;
        EXPECT_FALSE(t.map_image);
    }
}

TEST_F(TrackFolder, track_that_is_a_file_or_a_bad_name_gives_nothing) {
    write_file(track, "not a folder");
    write_file(root / "content" / "tracks" / "real" / "map.png", "png");
    for (auto [t, l] : std::vector<std::pair<const char*, const char*>>{
             {"spa", ""}, {"..", ""}, {"real/../real", ""}, {"real", ".."}, {"real", "a/b"}}) {
        auto data = ac::tracks::read(root.path(), t, l);
        EXPECT_TRUE(data.folder.empty()) << t << " " << l;
        EXPECT_FALSE(data.map_image);
    }
}

TEST_F(TrackFolder, map_parameters) {
    struct Case {
        const char* ini;
        bool present;
        float margin, scale;
    };
    // Keys match in any case but the section name must be upper case; MARGIN defaults to 0 and a
    // non-numeric SCALE_FACTOR to 1, while a bad first WIDTH or a missing Z_OFFSET makes the whole
    // map absent.
    const std::vector<Case> cases{
        {"[PARAMETERS]\nwidth=100\nHeight=50\nX_OFFSET=1\nZ_OFFSET=2\nMARGIN=3\nSCALE_FACTOR=0.5\n",
         true, 3, 0.5f},
        {"[PARAMETERS]\nWIDTH=100\nHEIGHT=50\nX_OFFSET=1\nZ_OFFSET=2\nSCALE_FACTOR=auto\n", true,
         0, 1},
        {"[parameters]\nWIDTH=100\nHEIGHT=50\nX_OFFSET=1\nZ_OFFSET=2\n", false, 0, 0},
        {"[PARAMETERS]\nWIDTH=x\nWIDTH=100\nHEIGHT=50\nX_OFFSET=1\nZ_OFFSET=2\n", false, 0, 0},
        {"[PARAMETERS]\nWIDTH=100\nHEIGHT=50\nX_OFFSET=1\n", false, 0, 0},
    };
    for (const auto& c : cases) {
        write_file(track / "data" / "map.ini", c.ini);
        auto t = ac::tracks::read(root.path(), "spa", "");
        ASSERT_EQ(t.map.has_value(), c.present) << c.ini;
        if (!c.present) continue;
        EXPECT_EQ(t.map->width, 100.0f);
        EXPECT_EQ(t.map->z_offset, 2.0f);
        EXPECT_EQ(t.map->margin, c.margin);
        EXPECT_EQ(t.map->scale_factor, c.scale);
    }
}

TEST_F(TrackFolder, drs_zone_without_end_is_left_out) {
    // The second zone has no END, so the zone with detection 0.6 moves up to index 1.
    write_file(track / "data" / "drs_zones.ini",
               "[ZONE_0]\nDETECTION=0.1\nSTART=0.2\nEND=0.3\n"
               "[ZONE_1]\nDETECTION=0.4\nSTART=0.5\n"
               "[ZONE_2]\nDETECTION=0.6\nSTART=0.7\nEND=0.8\n");
    auto t = ac::tracks::read(root.path(), "spa", "");
    ASSERT_EQ(t.drs_zones.size(), 2u);
    EXPECT_EQ(t.drs_zones[1].detection, 0.6f);
}

TEST(TrackAiLine, header_and_length_checks) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t points;
    };
    auto cut = ai_file(7, 3, 3);
    cut.pop_back();
    // Only version 7 is read; a zero or negative count, or a file one byte short of its points,
    // gives no line, while extra trailing bytes are allowed.
    for (const auto& c : std::vector<Case>{{ai_file(8, 3, 3), 0},
                                           {ai_file(7, 0, 0), 0},
                                           {ai_file(7, -1, 0), 0},
                                           {cut, 0},
                                           {ai_file(7, 3, 3), 3},
                                           {ai_file(7, 3, 3, 1), 3}}) {
        std::string_view v(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(ac::tracks::ai_line(v).size(), c.points);
    }
}

TEST(TrackIni, keys_upper_values_kept_comments_cut) {
    // Keys are trimmed and upper-cased, values keep inner equals signs up to the semicolon
    // comment, lines before any section and lines without an equals sign are dropped, and a
    // non-ASCII key is kept.
    auto doc = ac::tracks::parse_ini(
        "top=1\r\n[ Main ]\r\nkey = a=b ; note\r\nno equals\nstra\xC3\x9F" "e=x\n[]\n[X]\n");
    ASSERT_EQ(doc.sections.size(), 3u);  // "[]" is a section too: longer than one character
    EXPECT_EQ(doc.sections[0].name, "Main");
    ASSERT_EQ(doc.sections[0].pairs.size(), 2u);
    EXPECT_EQ(doc.sections[0].pairs[0], std::make_pair(std::string("KEY"), std::string("a=b")));
    // A value that is not valid UTF-8 makes the whole document empty.
    EXPECT_TRUE(ac::tracks::parse_ini("[A]\nk=\xFF\n").sections.empty());
}

TEST(InstallRoot, configured_folder_or_first_library) {
    kwtest::TempDir dir;
    auto lib = dir / "lib2";
    std::filesystem::create_directories(lib / "steamapps" / "common" / "assettocorsa");
    std::vector<std::filesystem::path> libs{dir / "lib1", lib};
    // An existing configured folder wins; otherwise the first library that holds the game folder
    // is used, and with neither the result is empty.
    EXPECT_EQ(ac::paths::ac_install_root(dir.path(), libs), dir.path());
    EXPECT_EQ(ac::paths::ac_install_root(dir / "missing", libs),
              lib / "steamapps" / "common" / "assettocorsa");
    EXPECT_EQ(ac::paths::ac_install_root(std::nullopt, {}), std::nullopt);
}

}  // namespace
