/*
 * Tests the desktop integration. icon::icon draws a 64 by 64 RGBA image and png encodes it.
 * data_folder finds the data folder from the environment. exec_argument and entry build the
 * desktop entry text. refresh writes the icon and the entry under that folder. refresh is checked
 * through DesktopHome, a temporary home whose environment holds only HOME. The tests show that
 * files are written only when their content differs, and that a missing folder, executable or icon
 * folder skips work without failing.
 */
#include "src/desktop.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <fmt/format.h>

#include "temp_dir.hpp"

namespace kerbwright::desktop {
namespace {

namespace fs = std::filesystem;
using kwtest::read_text;
using kwtest::TempDir;
using kwtest::write_text;

// Reads the four RGBA bytes of pixel (i, j) from row-major storage. In the 64-wide icon, pixel (1,
// 2) starts at byte (2·64 + 1)·4 = 516.
std::array<std::uint8_t, 4> pixel(const icon::Image& img, int i, int j) {
    const auto* p = &img.rgba[(static_cast<std::size_t>(j) * img.width + i) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(Icon, corners_are_clear_and_the_shapes_take_their_colours) {
    const auto img = icon::icon();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 64);
    // 64 × 64 pixels × 4 bytes = 16384.
    ASSERT_EQ(img.rgba.size(), 16384u);
    // The four corners have alpha 0.
    for (auto [i, j] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) EXPECT_EQ(pixel(img, i, j)[3], 0);
    EXPECT_EQ(pixel(img, 32, 32), (std::array<std::uint8_t, 4>{10, 10, 15, 255}));
    EXPECT_EQ(pixel(img, 31, 40), (std::array<std::uint8_t, 4>{0x00, 0xB4, 0xFF, 255}));
    EXPECT_EQ(pixel(img, 47, 47), (std::array<std::uint8_t, 4>{255, 165, 0, 255}));
    // The two colour arguments replace the defaults, and the second one fills pixel (47, 47).
    const auto other = icon::icon({1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(pixel(other, 47, 47), (std::array<std::uint8_t, 4>{4, 5, 6, 255}));
}

// A big-endian 32-bit read, the byte order PNG uses for chunk lengths and CRCs.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint8_t(s[at + 3]);
}

TEST(Png, the_icon_file_is_byte_for_byte_the_stored_form) {
    const auto img = icon::icon();
    const std::string file = png(img);
    // The size is 16516 = 8 signature + 25 IHDR chunk + 12 IEND chunk + 12 bytes of IDAT length,
    // type and CRC + 16459 IDAT data bytes. Those data bytes are the 16448 filtered bytes plus 11
    // more.
    ASSERT_EQ(file.size(), 16516u);
    EXPECT_EQ(file.substr(0, 8), std::string("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(be32(file, 8), 13u);
    EXPECT_EQ(file.substr(12, 4), "IHDR");
    EXPECT_EQ(file.substr(16, 13), std::string("\0\0\0\x40\0\0\0\x40\x08\x06\0\0\0", 13));
    // A PNG CRC covers the chunk type and data, 4 + 13 = 17 bytes from offset 12.
    EXPECT_EQ(be32(file, 29), crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17));
    EXPECT_EQ(file.substr(37, 4), "IDAT");
    EXPECT_EQ(file.substr(41, 7), std::string("\x78\x01\x01\x40\x40\xBF\xBF"));
    EXPECT_EQ(file.substr(file.size() - 12), std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12));

    // zlib reads the stream back to the filtered rows.
    const std::uint32_t idat_len = be32(file, 33);
    // Each of the 64 rows is one filter byte plus 64 × 4 pixel bytes, so 64 × 257 = 16448.
    std::string filtered(16448, '\0');
    uLongf out_len = filtered.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(filtered.data()), &out_len,
                         reinterpret_cast<const Bytef*>(file.data() + 41), idat_len),
              Z_OK);
    ASSERT_EQ(out_len, 16448u);
    for (int y = 0; y < 64; ++y) {
        // Every row uses filter type 0, so the row bytes equal the image row unchanged.
        EXPECT_EQ(filtered[y * 257], '\0');
        EXPECT_EQ(0, std::memcmp(&filtered[y * 257 + 1], &img.rgba[y * 256], 256));
    }
}

TEST(Png, images_beyond_one_block_are_split) {
    icon::Image big{200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 7)};
    const std::string file = png(big);
    const std::uint32_t idat_len = be32(file, 33);
    // 100 rows × (1 + 200 × 4) = 80100 bytes, more than the 65535 that one stored deflate block
    // can hold.
    std::string filtered(100 * 801, '\0');
    uLongf out_len = filtered.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(filtered.data()), &out_len,
                         reinterpret_cast<const Bytef*>(file.data() + 41), idat_len),
              Z_OK);
    // Offset 43 is the first deflate block header, after the 2-byte zlib header at 41. Its low
    // bit, which marks the last block, is 0.
    EXPECT_EQ(file[43], '\x00');  // first block is not the last
}

TEST(Desktop, the_data_folder_needs_an_absolute_xdg_value_or_home) {
    const struct {
        std::map<std::string, std::string> env;
        std::optional<fs::path> folder;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/srv/data"}}, fs::path("/srv/data")},
        {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", "/home/u"}}, fs::path("/home/u/.local/share")},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}}, fs::path("/home/u/.local/share")},
        {{{"XDG_DATA_HOME", "relative"}}, std::nullopt},
        {{}, std::nullopt},
    };
    // XDG_DATA_HOME counts only when it is absolute. Otherwise HOME/.local/share is used, and
    // without HOME there is no folder.
    for (const auto& c : cases) EXPECT_EQ(data_folder(ac_core::fixed_environment(c.env)), c.folder);
}

TEST(Desktop, exec_paths_are_quoted_only_when_the_format_asks) {
    const struct {
        std::string path, exec;
    } cases[] = {
        {"/home/u/bin/kerbwright", "/home/u/bin/kerbwright"},
        {"/home/u/my games/kerbwright", "\"/home/u/my games/kerbwright\""},
        {"/opt/100%/kerbwright", "/opt/100%%/kerbwright"},
        {"/opt/$x/kerbwright", "\"/opt/\\\\$x/kerbwright\""},
        {"/opt/a\"b/kerbwright", "\"/opt/a\\\\\"b/kerbwright\""},
        {"/opt/back\\slash/kerbwright", "\"/opt/back\\\\\\\\slash/kerbwright\""},
        {"/opt/bad\xFF/kerbwright", "/opt/bad\xEF\xBF\xBD/kerbwright"},
    };
    for (const auto& c : cases) EXPECT_EQ(exec_argument(c.path), c.exec) << c.path;
}

TEST(Desktop, the_entry_passes_the_desktop_validator) {
    TempDir dir;
    for (const std::string exe : {"/home/u/bin/kerbwright", "/home/u/my games/kerbwright",
                                  "/opt/$x/100%/a\"b/back\\slash/kerbwright"}) {
        SCOPED_TRACE(exe);
        const auto file = dir / "kerbwright.desktop";
        write_text(file, entry(exe));
        // desktop-file-validate must be installed. Its stderr joins stdout so that every message
        // is read.
        const std::string command = fmt::format("desktop-file-validate '{}' 2>&1", file.string());
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string said;
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) said += buf;
        const int status = pclose(p);
        // Exit status 0 alone is not enough: any error or warning line also fails the test.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        // Hints are advice; the categories are the program's own choice.
        EXPECT_EQ(said.find("error:"), std::string::npos) << said;
        EXPECT_EQ(said.find("warning:"), std::string::npos) << said;
    }
    EXPECT_EQ(entry("/x/kerbwright"),
              "[Desktop Entry]\nType=Application\nName=Kerbwright\n"
              "Comment=Telemetry and race engineering for Assetto Corsa\nExec=/x/kerbwright\n"
              "Icon=kerbwright\nTerminal=false\nCategories=Game;Utility;\nStartupWMClass=kerbwright\n");
}

// A temporary home whose environment holds only HOME, so data_folder resolves to
// home/.local/share.
struct DesktopHome {
    TempDir home;
    ac_core::EnvLookup env = ac_core::fixed_environment({{"HOME", home.path().string()}});
    fs::path data = home / ".local/share";
    fs::file_time_type icon_time() const { return fs::last_write_time(icon_file(data)); }
    fs::file_time_type entry_time() const { return fs::last_write_time(entry_file(data)); }
    void age_both() {
        // Both times are set an hour back, so any rewrite shows as a changed time even with coarse
        // file-time resolution.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        fs::last_write_time(icon_file(data), old);
        fs::last_write_time(entry_file(data), old);
    }
};

TEST(Desktop, files_are_written_only_when_they_differ) {
    DesktopHome h;
    refresh(h.env, fs::path("/opt/kw/kerbwright"));
    EXPECT_EQ(kw_test::read_file(icon_file(h.data)), png(icon::icon()));
    EXPECT_EQ(read_text(entry_file(h.data)), entry("/opt/kw/kerbwright"));

    h.age_both();
    const auto icon_before = h.icon_time(), entry_before = h.entry_time();
    // The executable and content are the same, so neither file is written again.
    refresh(h.env, fs::path("/opt/kw/kerbwright"));
    EXPECT_EQ(h.icon_time(), icon_before);
    EXPECT_EQ(h.entry_time(), entry_before);

    // A new path changes only the entry text, so only the entry is rewritten.
    refresh(h.env, fs::path("/elsewhere/kerbwright"));
    EXPECT_EQ(h.icon_time(), icon_before);
    EXPECT_NE(h.entry_time(), entry_before);
    EXPECT_EQ(read_text(entry_file(h.data)), entry("/elsewhere/kerbwright"));

    // The content is compared whole, so an added line makes refresh write the entry back.
    write_text(entry_file(h.data), entry("/elsewhere/kerbwright") + "Extra=line\n");
    refresh(h.env, fs::path("/elsewhere/kerbwright"));
    EXPECT_EQ(read_text(entry_file(h.data)), entry("/elsewhere/kerbwright"));
}

TEST(Desktop, without_a_folder_or_an_executable_nothing_is_touched) {
    DesktopHome h;
    // With no executable, nothing is written.
    refresh(h.env, std::nullopt);
    // With neither HOME nor XDG_DATA_HOME there is no folder, so nothing is written.
    refresh(ac_core::fixed_environment({}), fs::path("/opt/kw/kerbwright"));
    EXPECT_FALSE(fs::exists(h.data));
    // An icon folder that cannot be made skips the icon, not the entry.
    write_text(h.data / "icons", "a file in the way");
    refresh(h.env, fs::path("/opt/kw/kerbwright"));
    EXPECT_TRUE(fs::exists(entry_file(h.data)));
    EXPECT_FALSE(fs::exists(icon_file(h.data)));
}

}  // namespace
}  // namespace kerbwright::desktop
