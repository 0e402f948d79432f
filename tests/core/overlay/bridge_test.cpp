/*
 * Tests how the overlay bridge chooses to start the mirror program and how it reads the mirror's
 * state. how_to_start turns a Steam app id, the mirror's path and an environment lookup into an
 * Invocation whose route is Override, Wine or Protontricks. candidates and installed_executable
 * locate the mirror file to start, and status reads mirrorlet.info from a shared-memory folder
 * against a given clock. SteamHome and Shm build throwaway folders laid out as the code looks for
 * them, so each case controls exactly what exists.
 */
#include "core/overlay/bridge.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "src/temp_dir.hpp"

namespace ac_core::overlay::bridge {
namespace {

namespace fs = std::filesystem;
using kwtest::TempDir;
using kwtest::write_text;

// Page and heartbeat arguments that every route appends after its own; the last page's 2484 bytes
// is also the size FRAME announces below.
const std::vector<std::string> PAGE_ARGS{
    "--page", "acpmf_physics:2048", "--page", "acpmf_graphics:2048", "--page", "acpmf_static:2048",
    "--page", "acpmf_crewchief:15660", "--page", "AcTools.CSP.Limited.KWPL.v1:2484",
    "--heartbeat", "acpmf_physics", "--quiet"};

// Builds an expected argument list: the route's own arguments first, PAGE_ARGS after them.
std::vector<std::string> with_pages(std::vector<std::string> front) {
    front.insert(front.end(), PAGE_ARGS.begin(), PAGE_ARGS.end());
    return front;
}

bool has_env(const Invocation& inv, const std::string& name) {
    for (const auto& [k, v] : inv.env)
        if (k == name) return true;
    return false;
}

TEST(HowToStart, the_override_gets_the_launcher_arguments) {
    // A set AC_PROTON_PATH becomes the program itself and gets --appid and the mirror path like
    // the fallback launcher. No WINEPREFIX is set, and the working folder is the mirror's own
    // folder.
    const Invocation inv = how_to_start(244210, "/opt/kw/mirrorlet.exe",
                                        fixed_environment({{"AC_PROTON_PATH", "/opt/x/run"}}));
    EXPECT_EQ(inv.program, "/opt/x/run");
    EXPECT_EQ(inv.args, with_pages({"--appid", "244210", "/opt/kw/mirrorlet.exe"}));
    EXPECT_EQ(inv.route, Route::Override);
    EXPECT_FALSE(has_env(inv, "WINEPREFIX"));
    // On this route the first two environment entries are fixed, in this order.
    EXPECT_EQ(inv.env[0], (std::pair<std::string, std::string>{"DBUS_FATAL_WARNINGS", "0"}));
    EXPECT_EQ(inv.env[1], (std::pair<std::string, std::string>{"WINEDLLOVERRIDES", "winebus.sys=d"}));
    EXPECT_EQ(inv.cwd, fs::path("/opt/kw"));
}

TEST(HowToStart, without_a_usable_override_or_home_the_fallback_launcher_is_used) {
    // An unset variable, an empty one and one holding a byte never valid in UTF-8 all count as
    // unusable; with no HOME either, no Steam prefix can be found, so the fallback launcher is
    // chosen.
    const std::map<std::string, std::string> envs[] = {{}, {{"AC_PROTON_PATH", ""}},
                                                       {{"AC_PROTON_PATH", "/bad\xFF"}}};
    for (const auto& e : envs) {
        const Invocation inv = how_to_start(805550, "/k/mirrorlet.exe", fixed_environment(e));
        EXPECT_EQ(inv.program, "protontricks-launch");
        EXPECT_EQ(inv.args, with_pages({"--appid", "805550", "/k/mirrorlet.exe"}));
        EXPECT_EQ(inv.route, Route::Protontricks);
        EXPECT_FALSE(has_env(inv, "WINEPREFIX"));
    }
}

// A home folder with Steam and one game prefix, as Steam lays them out.
struct SteamHome {
    TempDir home;
    // library is the Steam library listed in libraryfolders.vdf, prefix the Wine prefix of app
    // 244210 inside it, and proton the folder where a test places a Proton build.
    fs::path library = home / "games/SteamLibrary";
    fs::path prefix = library / "steamapps/compatdata/244210/pfx";
    fs::path proton = home / "Proton 8.0";

    SteamHome() {
        // The library list sits under HOME/.local/share/Steam/steamapps and names library by full
        // path; that is how the app's prefix is reached.
        write_text(home / ".local/share/Steam/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + library.string() + "\"\n\t}\n}\n");
        fs::create_directories(prefix);
    }
    // config_info sits beside pfx, in the app's compatdata folder.
    void config_info(const std::string& text) { write_text(prefix.parent_path() / "config_info", text); }
    void wine() { write_text(proton / "files/bin/wine", "#!/bin/sh\n"); }
    EnvLookup env() const { return fixed_environment({{"HOME", home.path().string()}}); }
};

TEST(HowToStart, the_prefix_proton_wine_runs_the_mirror_directly) {
    SteamHome steam;
    // The second line of config_info names the Proton build's files/share/fonts/ folder, and from
    // it the code reaches files/bin/wine of the same build; the trailing "\r\n" shows the line end
    // is trimmed.
    steam.config_info("8.0-5\n" + (steam.proton / "files/share/fonts/").string() + "\r\n");
    steam.wine();
    // On the Wine route, wine runs the mirror directly with no --appid, and WINEPREFIX, third
    // after the two fixed entries, points at the game's pfx folder.
    const Invocation inv = how_to_start(244210, "/k/mirrorlet.exe", steam.env());
    EXPECT_EQ(inv.route, Route::Wine);
    EXPECT_EQ(inv.program, (steam.proton / "files/bin/wine").string());
    EXPECT_EQ(inv.args, with_pages({"/k/mirrorlet.exe"}));
    ASSERT_EQ(inv.env.size(), 3u);
    EXPECT_EQ(inv.env[2], (std::pair<std::string, std::string>{"WINEPREFIX", steam.prefix.string()}));
}

TEST(HowToStart, a_prefix_without_its_proton_build_falls_back) {
    // A config_info with no second line, one naming only "/", or one naming a build that does not
    // exist leaves no usable wine, even though a wine file exists under proton.
    const std::string cases[] = {"only one line\n", "8.0-5\n/\n", "8.0-5\n/nowhere/files/share/fonts/\n"};
    for (const auto& text : cases) {
        SteamHome steam;
        steam.config_info(text);
        steam.wine();
        const Invocation inv = how_to_start(244210, "/k/mirrorlet.exe", steam.env());
        EXPECT_EQ(inv.route, Route::Protontricks) << text;
        EXPECT_EQ(inv.program, "protontricks-launch");
    }
    // A prefix with no config_info at all also falls back.
    SteamHome no_info;
    EXPECT_EQ(how_to_start(244210, "/k/mirrorlet.exe", no_info.env()).route, Route::Protontricks);
    SteamHome other_game;
    // other_game sets up the prefix of app 244210 but asks for 805550, whose compatdata folder
    // does not exist.
    other_game.config_info("x\n" + (other_game.proton / "files/share/fonts/").string() + "\n");
    other_game.wine();
    EXPECT_EQ(how_to_start(805550, "/k/mirrorlet.exe", other_game.env()).route, Route::Protontricks);
}

TEST(Candidates, the_working_folder_is_never_one) {
    // 18 entries: two beside the program, then four build-output paths under x86_64-pc-windows-gnu
    // for each of four levels, starting at the program path itself and going up. list[2], list[7]
    // and list.back() pin that order; for "/kw" the only levels are "/kw" and "/".
    const auto list = candidates(fs::path("/opt/kw/bin/kerbwright"));
    ASSERT_EQ(list.size(), 2u + 4u * 4u);
    EXPECT_EQ(list[0], "/opt/kw/bin/mirrorlet.exe");
    EXPECT_EQ(list[1], "/opt/kw/bin/Linux/mirrorlet.exe");
    EXPECT_EQ(list[2], "/opt/kw/bin/kerbwright/x86_64-pc-windows-gnu/release/mirrorlet.exe");
    EXPECT_EQ(list[7], "/opt/kw/bin/target/x86_64-pc-windows-gnu/release/mirrorlet.exe");
    EXPECT_EQ(list.back(), "/opt/target/x86_64-pc-windows-gnu/debug/mirrorlet.exe");
    const fs::path cwd = fs::current_path();
    // No candidate lies directly in the current working folder, so where the tests run from never
    // decides which file is picked.
    for (const auto& c : list) EXPECT_NE(c.parent_path(), cwd);
    EXPECT_TRUE(candidates(std::nullopt).empty());
    EXPECT_EQ(candidates(fs::path("/kw")).size(), 2u + 4u * 2u);  // "/kw" and "/"
}

TEST(InstalledExecutable, the_core_version_wins_and_links_count_once) {
    TempDir dir;
    const auto exe = dir / "bin/kerbwright";
    write_text(exe, "");
    // Only the program exists, with no candidate file beside or above it, so nothing is found.
    EXPECT_EQ(installed_executable(exe), std::nullopt);

    // Neither file carries the version marker this build looks for, so the first existing
    // candidate in list order is taken.
    write_text(dir / "bin/mirrorlet.exe", "MZ...MIRRORLET-VERSION=0.4.0;...");
    write_text(dir / "bin/target/x86_64-pc-windows-gnu/release/mirrorlet.exe", "MIRRORLET-VERSION=0.4.1;");
    EXPECT_EQ(installed_executable(exe), dir / "bin/mirrorlet.exe");  // none carries 0.5.1

    // A later candidate whose MIRRORLET-VERSION marker names the core's own version is preferred
    // over the earlier ones.
    write_text(dir / "bin/target/x86_64-pc-windows-gnu/debug/mirrorlet.exe", "MIRRORLET-VERSION=0.5.1;");
    EXPECT_EQ(installed_executable(exe), dir / "bin/target/x86_64-pc-windows-gnu/debug/mirrorlet.exe");

    // A link beside the program to the first file is the same file, tried once.
    fs::create_directories(dir / "bin/Linux");
    // The link takes the place of the second candidate, bin/Linux/mirrorlet.exe, and the debug
    // file still wins.
    fs::create_symlink(dir / "bin/mirrorlet.exe", dir / "bin/Linux/mirrorlet.exe");
    EXPECT_EQ(installed_executable(exe), dir / "bin/target/x86_64-pc-windows-gnu/debug/mirrorlet.exe");
    fs::create_directories(dir / "bin/x/y");
    // Without a program path there are no candidates, hence no result.
    EXPECT_EQ(installed_executable(std::nullopt), std::nullopt);
}

// A /dev/shm stand-in with a clock the test sets.
struct Shm {
    TempDir dir;
    // The clock that status measures ages against, fixed once so each file's age is exact.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now();

    // Sets both access and modification time of the info file to now minus age; a negative age
    // puts the file in the future.
    void info(const std::string& text, std::chrono::milliseconds age = std::chrono::milliseconds(0)) {
        write_text(dir / "mirrorlet.info", text);
        const auto when = now - age;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
        // Nanoseconds since the epoch are split into whole seconds and the remainder, as timespec
        // wants.
        timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000}, {ns / 1'000'000'000, ns % 1'000'000'000}};
        utimensat(AT_FDCWD, (dir / "mirrorlet.info").c_str(), times, 0);
    }
    BridgeStatus read(std::string_view expected = "0.4.0") const { return status(expected, dir.path(), now); }
    // The message status gives for every info file that lacks or spoils a key it requires.
    std::string missing() const { return (dir / "mirrorlet.info").string() + " is missing a key this build needs"; }
};

// The frame page line: page name, size in bytes and its role word, "owned" here.
const std::string FRAME = "page=AcTools.CSP.Limited.KWPL.v1:2484:owned\n";

// The MirrorInfo that status reports: version, frame page name, frame page size, format and pid;
// the defaults match FRAME and the good files below.
MirrorInfo info_of(std::string version, std::uint64_t size = 2484, std::uint32_t format = 1, std::uint32_t pid = 42) {
    return MirrorInfo{std::move(version), "AcTools.CSP.Limited.KWPL.v1", size, format, pid};
}

TEST(Status, without_an_info_file_the_physics_page_tells_old_from_none) {
    Shm shm;
    // With neither mirrorlet.info nor acpmf_physics the mirror is not running, while a physics
    // page with no info file is reported as Outdated.
    EXPECT_EQ(shm.read(), BridgeStatus(NotRunning{}));
    write_text(shm.dir / "acpmf_physics", "");
    EXPECT_EQ(shm.read(), BridgeStatus(Outdated{}));
}

TEST(Status, info_files_are_judged_in_order) {
    using namespace std::chrono_literals;
    const std::string good = "pid=42\nformat=1\nversion=0.4.0\npage=acpmf_physics:2048:mirrored\n" + FRAME;
    // In order: spaces around keys and values and CRLF line ends are ignored; a leading "+" on pid
    // is accepted; a repeated key keeps its last value; another version gives OtherVersion along
    // with the expected one; ages of 6000 ms and in the future are fresh, 6001 ms is Stale; age is
    // judged before format, so format 2 at 7000 ms is Stale; a fresh format 2 is Unfit by protocol
    // (2 found, 1 wanted); and a 2483-byte frame page is reported as too small ahead of the format
    // mismatch.
    const struct {
        std::string text;
        std::chrono::milliseconds age;
        BridgeStatus want;
    } cases[] = {
        {good, 0ms, Running{info_of("0.4.0")}},
        {" pid = 42 \r\nformat=1\r\nversion = 0.4.0\r\n" + FRAME, 0ms, Running{info_of("0.4.0")}},
        {"pid=+42\nformat=1\nversion=0.3\nversion=0.4.0\n" + FRAME, 0ms, Running{info_of("0.4.0")}},
        {"pid=42\nformat=1\nversion=0.4.1\n" + FRAME, 0ms, OtherVersion{"0.4.0", info_of("0.4.1")}},
        {good, 6000ms, Running{info_of("0.4.0")}},
        {good, 6001ms, Stale{info_of("0.4.0")}},
        {good, -60000ms, Running{info_of("0.4.0")}},
        {"pid=42\nformat=2\nversion=0.4.0\n" + FRAME, 7000ms, Stale{info_of("0.4.0", 2484, 2)}},
        {"pid=42\nformat=2\nversion=0.4.0\n" + FRAME, 0ms, Unfit{Protocol{2, 1}, info_of("0.4.0", 2484, 2)}},
        {"pid=42\nformat=2\nversion=0.4.0\npage=AcTools.CSP.Limited.KWPL.v1:2483:owned\n", 0ms,
         Unfit{FrameTooSmall{2483, 2484}, info_of("0.4.0", 2483, 2)}},
    };
    // Each case gets a fresh folder, so no file from an earlier case carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Shm shm;
        shm.info(c.text, c.age);
        EXPECT_EQ(shm.read(), c.want);
    }
}

TEST(Status, files_lacking_what_this_build_needs_are_unreadable) {
    // Keys are case-sensitive (PID), and so is the page role word (Mirrored); a page line needs a
    // colon and a nonzero size; the last of repeated pid values must parse; version and the frame
    // page are both required. Every case yields the same message.
    const std::string cases[] = {
        "PID=42\nformat=1\nversion=0.4.0\n" + FRAME,
        "pid=42\nformat=1\nversion=0.4.0\npage=acpmf_physics:2048:Mirrored\n" + FRAME,
        "pid=42\nformat=1\nversion=0.4.0\npage=nocolon\n" + FRAME,
        "pid=42\nformat=1\nversion=0.4.0\npage=bad:0:owned\n" + FRAME,
        "pid=42\npid=x\nformat=1\nversion=0.4.0\n" + FRAME,
        "pid=42\nformat=1\n" + FRAME,
        "pid=42\nformat=1\nversion=0.4.0\npage=acpmf_physics:2048:mirrored\n",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        Shm shm;
        shm.info(text);
        EXPECT_EQ(shm.read(), BridgeStatus(Unreadable{shm.missing()}));
    }
    Shm shm;
    // Bytes that are not UTF-8 are rejected while the file is read, giving the decoder's message
    // instead of the missing-key one.
    shm.info("pid=\xFF\n");
    EXPECT_EQ(shm.read(), BridgeStatus(Unreadable{"stream did not contain valid UTF-8"}));
}

}  // namespace
}  // namespace ac_core::overlay::bridge
