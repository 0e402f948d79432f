/*
 * Tests the mirrorlet helpers. Page::parse reads "name:size" text with bounds on both parts, and
 * page::pages gives the fixed page list. launch::library_paths picks library folders from a Steam
 * libraryfolders text. Launch::command builds the program and arguments for Protontricks or Wine.
 * version_in_binary finds the version marker in a binary's bytes.
 */
#include <gtest/gtest.h>

#include "mirrorlet/launch.hpp"
#include "mirrorlet/page.hpp"
#include "mirrorlet/version.hpp"

namespace mirrorlet {
namespace {

using page::Page;

TEST(Page, names_and_sizes_split_at_the_last_colon_within_limits) {
    const struct {
        std::string text;
        std::optional<Page> page;
    } cases[] = {
        {"acpmf_physics:2048", Page{"acpmf_physics", 2048}},
        {"acpmf_physics:2k", Page{"acpmf_physics", 2048}},
        {"a:b:+16", Page{"a:b", 16}},
        {"big: 64M ", Page{"big", 67108864}},
        {"big:65M", std::nullopt},
        {"zero:0", std::nullopt},
        {"neg:-1", std::nullopt},
        {"empty:", std::nullopt},
        {":16", std::nullopt},
        {"no colon", std::nullopt},
        {"back\\slash:16", std::nullopt},
        {std::string("nul\0x:16", 8), std::nullopt},
        {"huge:99999999999999999999", std::nullopt},
        {"wrap:18014398509481984M", std::nullopt},
        {"x:12a", std::nullopt},
        {std::string(255, 'n') + ":1", Page{std::string(255, 'n'), 1}},
        {std::string(256, 'n') + ":1", std::nullopt},
        {"\xC3\xA9" + std::string(254, 'n') + ":1", Page{"\xC3\xA9" + std::string(254, 'n'), 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        auto got = Page::parse(c.text);
        // On a mismatch the parser's message is printed.
        ASSERT_EQ(got.ok(), c.page.has_value()) << (got.ok() ? "" : got.message());
        if (c.page) {
            EXPECT_EQ(*got, *c.page);
        }
    }
}

TEST(Page, the_fixed_list_ends_with_the_frame_page) {
    const auto list = page::pages();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].as_arg(), "acpmf_physics:2048");
    // The list holds five pages; the fourth is the 15660-byte crewchief page.
    EXPECT_EQ(list[3].as_arg(), "acpmf_crewchief:15660");
    EXPECT_EQ(list[4].as_arg(), "AcTools.CSP.Limited.KWPL.v1:2484");
}

TEST(Launch, library_folders_come_from_quoted_path_lines_only) {
    const std::string vdf =
        "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n"
        "\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\r\n"
        "\t\t\"label\"\t\t\"/not/a/path\"\n"
        "\t\t\"paths\"\t\t\"/neither\"\n"
        "\t\t\"path\"\t\t\"D:\\\\Games\"\n"
        "\t\t\"path\"\t\t\"/unclosed\n"
        "}\n";
    // The doubled backslash is kept as written, so escapes in values are not undone.
    const std::vector<std::filesystem::path> want{"/mnt/games/SteamLibrary", "D:\\\\Games"};
    EXPECT_EQ(launch::library_paths(vdf), want);
}

TEST(Launch, commands_name_the_executable_after_the_runner_arguments) {
    const std::filesystem::path exe = "/opt/kw/mirrorlet.exe";
    // Protontricks runs protontricks-launch with --appid and the number, then the executable.
    auto [program, args] = launch::Launch{launch::Protontricks{244210}}.command(exe);
    EXPECT_EQ(program, "protontricks-launch");
    EXPECT_EQ(args, (std::vector<std::string>{"--appid", "244210", "/opt/kw/mirrorlet.exe"}));
    // Wine gets the executable as its only argument, and the invalid byte in its path becomes
    // U+FFFD; the prefix path does not appear in the arguments.
    auto [wine, wargs] = launch::Launch{launch::Wine{"/p/files/bin/wine", "/s/pfx"}}.command("/x/bad\xFF.exe");
    EXPECT_EQ(wine, "/p/files/bin/wine");
    EXPECT_EQ(wargs, std::vector<std::string>{"/x/bad\xEF\xBF\xBD.exe"});
}

TEST(Version, the_first_marker_up_to_a_semicolon_is_the_version) {
    const struct {
        std::string bytes;
        std::optional<std::string> version;
    } cases[] = {
        {std::string("\0\x01MIRRORLET-VERSION=1.2.3;rest", 29), "1.2.3"},
        {"MIRRORLET-VERSION=0.4.0", std::nullopt},
        {"MIRRORLET-VERSION=;", ""},
        {"MIRRORLET-VERSION=\xFF;", std::nullopt},
        {"MIRRORLET-VERSION=\xFF;MIRRORLET-VERSION=0.5.1;", std::nullopt},
        {"no marker at all", std::nullopt},
        {std::string(VERSION_MARKER), std::string(MIRROR_VERSION)},
    };
    for (const auto& c : cases) EXPECT_EQ(version_in_binary(c.bytes), c.version) << c.bytes;
}

}  // namespace
}  // namespace mirrorlet
