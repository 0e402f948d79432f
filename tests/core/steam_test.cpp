/*
 * Checks how Steam library folders and the Proton and host Documents folders are found on Linux.
 * parse_library_folders and dedup_keeping_order are tested directly on text and on path lists. The
 * SteamHome cases build a home tree with ScratchDir, pass it in a HostEnv, and read what
 * libraries, proton_documents_dir and host_documents_dir find there. A second scratch folder holds
 * libraries that lie outside home.
 */
#include "core/steam.hpp"

#include <gtest/gtest.h>

#include "scratch_dir.hpp"

namespace ac_core::steam {
namespace {

using kw_test::ScratchDir;

TEST(SteamVdf, only_path_keys_yield_folders_in_file_order) {
    // A "path" key counts only when it is the first token on its line and written in exactly that
    // case. Its quoted value ends at the closing quote or at the end of the text. A doubled
    // backslash becomes one, while a backslash before any other character stays. Anything after
    // the value is ignored.
    const std::pair<std::string_view, std::vector<Path>> cases[] = {
        {"\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\n", {"/mnt/games/SteamLibrary"}},
        {"\"path\"  \"D:\\\\Games\"", {"D:\\Games"}},
        {"\"path\" \"D:\\\\\\Odd\"", {"D:\\\\Odd"}},
        {"\"paths\" \"/x\"\n\"Path\" \"/y\"\n\"label\" \"/z\"", {}},
        {"\"path\" \"/open ended", {"/open ended"}},
        {"\"path\" no quotes", {}},
        {"\"0\" { \"path\" \"/not/first\" }", {}},
        {"\"path\" \"\"", {""}},
        {"\"path\" \"/a\"\r\n  \"path\" \"/b\"  \r\n\"path\"\t\"/c\" \"/ignored\"", {"/a", "/b", "/c"}},
        {"\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/u/.local/share/Steam\"\n"
         "\t\t\"apps\"\n\t\t{\n\t\t\t\"244210\"\t\t\"123\"\n\t\t}\n\t}\n}\n",
         {"/home/u/.local/share/Steam"}},
    };
    for (const auto& [text, folders] : cases) EXPECT_EQ(parse_library_folders(text), folders) << text;
}

TEST(SteamPaths, repeats_go_and_first_places_stay) {
    // Doubled or trailing slashes and "." parts name the same path as an earlier entry and are
    // dropped. A leading "./" and any ".." parts are kept, so x, ./x, x/.. and /a/b/.. each stay.
    const std::vector<Path> in = {"/a/b",   "/c",   "/a//b", "/a/b/", "/a/./b", "/c/.",
                                  "./x",    "x",    "./x/",  "x/..",  "/a/b/..", "//a/b"};
    const std::vector<Path> out = {"/a/b", "/c", "./x", "x", "x/..", "/a/b/.."};
    EXPECT_EQ(dedup_keeping_order(in), out);
}

TEST(SteamEnv, home_is_found_as_for_the_program_directory) {
    struct Case {
        std::optional<std::string> home, passwd;
        Path expected;
    };
    // HOME wins when it is set and non-empty; otherwise the passwd home is used, and with neither
    // the home is empty.
    const Case cases[] = {
        {"/home/u", "/home/pw", "/home/u"},
        {"", "/home/pw", "/home/pw"},
        {std::nullopt, "/home/pw", "/home/pw"},
        {"", std::nullopt, ""},
        {std::nullopt, "", ""},
    };
    for (const auto& c : cases) {
        config::HostEnv env;
        env.var = [&](std::string_view name) -> std::optional<std::string> {
            if (name == "HOME") return c.home;
            if (name == "XDG_CONFIG_HOME") return "/srv/cfg";
            return std::nullopt;
        };
        env.passwd_home = [&] { return c.passwd; };
        auto host = HostEnv::from(env);
        EXPECT_EQ(host.home, c.expected) << c.home.value_or("(unset)");
        EXPECT_EQ(host.xdg_config_home, "/srv/cfg");
    }
}

class SteamHome : public ::testing::Test {
protected:
    // home_ plays the user's home folder, and elsewhere_ holds folders outside it.
    HostEnv env() const { return HostEnv{home_.path(), xdg_}; }
    Path home(const char* relative) const { return home_.path() / relative; }

    ScratchDir home_;
    ScratchDir elsewhere_;
    std::string xdg_;
};

TEST_F(SteamHome, libraries_follow_the_roots_and_their_vdf_files) {
    const Path lib1 = elsewhere_.mkdir("lib1"), lib2 = elsewhere_.mkdir("lib2");
    // Each "path" key begins its own line, and the third one names a folder that does not exist.
    const std::string vdf = "\"libraryfolders\"\n{\n\t\"0\" {\n\"path\" \"" + lib1.string() +
                            "\" }\n\t\"1\" { \n\t\t\"path\"\t\t\"" + lib2.string() +
                            "\"\n\t}\n\t\"2\"\n\t\t\"path\" \"/mnt/not/there\"\n}\n";
    home_.write(".local/share/Steam/steamapps/libraryfolders.vdf", vdf);
    home_.mkdir(".steam");
    // .steam/steam links to .local/share/Steam, so both roots reach the same vdf.
    std::filesystem::create_directory_symlink(home(".local/share/Steam"), home(".steam/steam"));
    // A flatpak root whose vdf is not UTF-8 and a snap root without one.
    home_.write(".var/app/com.valvesoftware.Steam/data/Steam/steamapps/libraryfolders.vdf",
                "\"path\" \"/from/bad\xff\"\n");
    home_.mkdir("snap/steam/common/.local/share/Steam");

    // Each root is followed by the libraries of its vdf. The second root's repeats are dropped,
    // but the root itself stays because its path differs from the link's. The missing
    // /mnt/not/there is still listed. The flatpak root adds nothing from its non-UTF-8 file, and
    // the snap root has no vdf at all.
    const std::vector<Path> expected = {
        home(".steam/steam"),
        lib1,
        lib2,
        "/mnt/not/there",
        home(".local/share/Steam"),
        home(".var/app/com.valvesoftware.Steam/data/Steam"),
        home("snap/steam/common/.local/share/Steam"),
    };
    EXPECT_EQ(libraries(env()), expected);
}

TEST_F(SteamHome, nothing_is_found_without_a_home_or_a_steam_root) {
    EXPECT_TRUE(libraries(env()).empty());
    // With HOME empty, nothing under home is looked at, even where a prefix and user-dirs.dirs
    // exist.
    home_.mkdir(".local/share/Steam/steamapps/compatdata/244210/pfx/drive_c/users/steamuser/Documents");
    home_.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME\"\n");
    const HostEnv no_home{"", "/srv/cfg"};
    EXPECT_TRUE(libraries(no_home).empty());
    EXPECT_EQ(proton_documents_dir("244210", no_home), std::nullopt);
    EXPECT_EQ(host_documents_dir(no_home), std::nullopt);
}

TEST_F(SteamHome, first_library_with_the_prefix_wins) {
    const char* docs = "steamapps/compatdata/244210/pfx/drive_c/users/steamuser/Documents";
    const Path empty_lib = elsewhere_.mkdir("empty"), lib_a = elsewhere_.mkdir("a"),
               lib_b = elsewhere_.mkdir("b");
    elsewhere_.mkdir(Path("a") / docs);
    elsewhere_.mkdir(Path("b") / docs);
    home_.write(".steam/root/steamapps/libraryfolders.vdf",
                "\"path\" \"" + empty_lib.string() + "\"\n\"path\" \"" + lib_a.string() +
                    "\"\n\"path\" \"" + lib_b.string() + "\"\n");

    // The first library listed has no prefix, so the search moves on and stops at a, although b
    // has one too.
    EXPECT_EQ(proton_documents_dir("244210", env()), lib_a / docs);
    EXPECT_EQ(proton_documents_dir("805550", env()), std::nullopt);
    // The id becomes a path component, so anything but digits finds nothing.
    EXPECT_EQ(proton_documents_dir("../../a/steamapps/compatdata/244210", env()), std::nullopt);
    EXPECT_EQ(proton_documents_dir("", env()), std::nullopt);
}

TEST_F(SteamHome, host_documents_come_only_from_user_dirs) {
    // ~/Documents exists but is never taken unless user-dirs.dirs names it.
    home_.mkdir("Documents");
    home_.mkdir("Docs");
    const Path absolute = elsewhere_.mkdir("Papers");
    struct Case {
        std::string file;
        std::optional<Path> expected;
    };
    // A value is used only when XDG_DOCUMENTS_DIR is quoted, is "$HOME", starts with "$HOME/" or
    // is absolute, and names an existing folder.
    const Case cases[] = {
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
         home("Docs")},
        {"XDG_DOCUMENTS_DIR=\"" + absolute.string() + "\"\n", absolute},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", home_.path()},
        {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"Docs\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=\"$HOMEDocs\"\n", std::nullopt},
        {"XDG_DOCUMENTS_DIR=$HOME/Docs\n", std::nullopt},
    };
    EXPECT_EQ(host_documents_dir(env()), std::nullopt) << "no user-dirs.dirs at all";
    for (const auto& c : cases) {
        home_.write(".config/user-dirs.dirs", c.file);
        EXPECT_EQ(host_documents_dir(env()), c.expected) << c.file;
    }
}

TEST_F(SteamHome, user_dirs_are_read_from_an_absolute_xdg_config_home_only) {
    home_.mkdir("Docs");
    home_.mkdir("Other");
    home_.write(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    elsewhere_.write("user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Other\"\n");
    // An absolute XDG_CONFIG_HOME replaces ~/.config as the place of user-dirs.dirs; a relative
    // one is ignored.
    xdg_ = elsewhere_.path().string();
    EXPECT_EQ(host_documents_dir(env()), home("Other"));
    xdg_ = "relative/cfg";
    EXPECT_EQ(host_documents_dir(env()), home("Docs"));
}

}  // namespace
}  // namespace ac_core::steam
