// The program itself on a private X server: the launcher is drawn, START brings up the tabs, a
// screenshot is not blank, and the window's own close button ends the process with status 0.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/temp_dir.hpp"
#include "tests/src/widgets/xserver.hpp"

// Last, and tidied: Xlib's macros collide with common names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef None
#undef Bool
#undef Status
#undef True
#undef False

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// What a shell command wrote to its standard output.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 512> buf;
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

struct Rgb {
    int r = -1, g = -1, b = -1;
};

// Reads pixels of the root window straight from the server, fast enough to time the first frame.
// libX11 is loaded by name, as the window shell does.
class Screen {
public:
    explicit Screen(const std::string& display) {
        lib_ = dlopen("libX11.so.6", RTLD_NOW);
        if (!lib_) return;
        open_ = reinterpret_cast<decltype(open_)>(dlsym(lib_, "XOpenDisplay"));
        close_ = reinterpret_cast<decltype(close_)>(dlsym(lib_, "XCloseDisplay"));
        get_ = reinterpret_cast<decltype(get_)>(dlsym(lib_, "XGetImage"));
        if (open_ && close_ && get_) d_ = open_(display.c_str());
    }
    ~Screen() {
        if (d_) close_(d_);
        if (lib_) dlclose(lib_);
    }
    Rgb at(int x, int y) const {
        if (!d_) return {};
        XImage* img = get_(d_, DefaultRootWindow(d_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img) return {};
        unsigned long p = img->f.get_pixel(img, 0, 0);
        img->f.destroy_image(img);
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

private:
    void* lib_ = nullptr;
    Display* (*open_)(const char*) = nullptr;
    int (*close_)(Display*) = nullptr;
    XImage* (*get_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
    Display* d_ = nullptr;
};

bool near(Rgb c, Rgb want, int by = 40) {
    return std::abs(c.r - want.r) <= by && std::abs(c.g - want.g) <= by && std::abs(c.b - want.b) <= by;
}

// Polls `ok` every 20 ms for at most `bound`; whether it came true.
template <class F>
bool eventually(F&& ok, milliseconds bound) {
    auto until = steady_clock::now() + bound;
    do {
        if (ok()) return true;
        std::this_thread::sleep_for(milliseconds(20));
    } while (steady_clock::now() < until);
    return false;
}

void click(const std::string& display, int x, int y) {
    output_of("DISPLAY=" + display + " xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
              " sleep 0.1 click 1");
}

std::optional<int> wait_exit(pid_t pid, milliseconds bound) {
    auto until = steady_clock::now() + bound;
    while (steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(milliseconds(50));
    }
    return std::nullopt;
}

TEST(Window, demo_opens_the_launcher_starts_into_the_tabs_and_closes_with_status_0) {
    // A 1080-point-high screen: the zoom chosen on the first run stays 1.
    kerbwright::widgets::XServer x("1920x1080x24");
    ASSERT_TRUE(x.running()) << "Xvfb could not start";
    kw_test::TempDir home;
    fs::path program = home / "config/kerbwright";
    fs::create_directories(program);
    // The crash question belongs to its own test; this run has answered it before.
    std::ofstream(program / "crash-reports.json") << "\"Never\"";

    auto launched = steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", x.display().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("HOME", home.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        chdir(home.path().c_str());
        std::string exe = std::string(KW_BINARY_DIR) + "/kerbwright";
        execl(exe.c_str(), exe.c_str(), "--demo", "--windowed", nullptr);
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    struct Reap {
        pid_t pid;
        ~Reap() {
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } reap{pid};

    // The first frame covers the window with the backdrop colour; the bare root is black.
    Screen screen(x.display());
    std::optional<milliseconds> first_frame;
    while (steady_clock::now() - launched < seconds(20)) {
        std::this_thread::sleep_for(milliseconds(5));
        Rgb c = screen.at(640, 400);
        if (c.r >= 0 && (c.r || c.g || c.b)) {
            first_frame = duration_cast<milliseconds>(steady_clock::now() - launched);
            break;
        }
        ASSERT_FALSE(waitpid(pid, nullptr, WNOHANG) == pid) << "the program ended before its window showed";
    }
    ASSERT_TRUE(first_frame) << "no frame within 20 s";
    std::printf("start to the window in its colour: %lld ms\n", static_cast<long long>(first_frame->count()));
    RecordProperty("start_to_first_frame_ms", static_cast<int>(first_frame->count()));

    std::string geometry = output_of("DISPLAY=" + x.display() + " xdotool search --name '^Kerbwright$' getwindowgeometry");
    EXPECT_NE(geometry.find("Geometry: 1280x800"), std::string::npos) << geometry;
    std::string id = output_of("DISPLAY=" + x.display() + " xdotool search --name '^Kerbwright$' | head -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    std::string wm_class = output_of("DISPLAY=" + x.display() + " xprop -id " + id + " WM_CLASS");
    EXPECT_NE(wm_class.find("\"kerbwright\", \"kerbwright\""), std::string::npos) << wm_class;

    // The first frame the program draws itself: the splash's chevron grows out at the centre.
    std::optional<milliseconds> drawn;
    while (steady_clock::now() - launched < seconds(20)) {
        Rgb c = screen.at(630, 356);
        if (c.b > 120) {
            drawn = duration_cast<milliseconds>(steady_clock::now() - launched);
            break;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    ASSERT_TRUE(drawn) << "the splash was never drawn";
    std::printf("start to the first frame drawn: %lld ms\n", static_cast<long long>(drawn->count()));
    RecordProperty("start_to_first_drawn_frame_ms", static_cast<int>(drawn->count()));

    // Past the splash the launcher's START button shows in the highlight colour.
    const Rgb highlight{0x00, 0xB4, 0xFF};
    ASSERT_TRUE(eventually([&] { return near(screen.at(560, 738), highlight); }, seconds(15))) << "no START button";

    click(x.display(), 640, 738);
    // The selected tab's underline sits under DASHBOARD; the START button is gone.
    EXPECT_TRUE(eventually([&] { return near(screen.at(45, 75), highlight); }, seconds(10))) << "no tab bar";
    EXPECT_FALSE(near(screen.at(560, 738), highlight)) << "the launcher stayed";

    fs::path shot = fs::path(KW_BINARY_DIR) / "screenshots" / "window-after-start.png";
    fs::create_directories(shot.parent_path());
    output_of("DISPLAY=" + x.display() + " import -window root -crop 1280x800+0+0 " + shot.string());
    ASSERT_TRUE(fs::exists(shot));
    std::string colours = output_of("convert " + shot.string() + " -format %k info:");
    EXPECT_GT(std::atoi(colours.c_str()), 20) << "the screenshot is blank: " << colours;

    EXPECT_TRUE(fs::exists(program / "scale-chosen"));
    EXPECT_TRUE(fs::exists(home / "data/applications/kerbwright.desktop"));

    click(x.display(), 1280 - 6 - 15, 19);
    auto status = wait_exit(pid, seconds(10));
    ASSERT_TRUE(status) << "the close button did not end the program";
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    // The demo's laps are made up: no session folder is kept for them.
    EXPECT_FALSE(fs::exists(program / "sessions"));
}

}  // namespace

namespace {

// Runs the program with a temporary home; its exit status and what it printed.
struct Ran {
    int status = -1;
    std::string out;
};
Ran run_program(const fs::path& home, const std::vector<std::string>& args) {
    std::string command = "cd '" + home.string() + "' && env -i HOME='" + home.string() + "' XDG_CONFIG_HOME='" +
                          (home / "config").string() + "' XDG_DATA_HOME='" + (home / "data").string() + "' '" +
                          std::string(KW_BINARY_DIR) + "/kerbwright'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>/dev/null";
    Ran r;
    std::array<char, 512> buf;
    if (FILE* p = popen(command.c_str(), "r")) {
        while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
        r.status = pclose(p);
    }
    return r;
}

TEST(Process, the_version_flag_prints_one_line_and_touches_nothing) {
    for (const char* flag : {"-V", "--version"}) {
        kw_test::TempDir home;
        Ran r = run_program(home.path(), {"--demo", flag});
        EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << flag;
        EXPECT_EQ(r.out, "Kerbwright 0.5.2 (76d0377461af) (core 0.5.1)\n");
        EXPECT_TRUE(fs::is_empty(home.path())) << flag;
    }
}

TEST(Process, crash_on_purpose_writes_the_crash_file_and_ends_as_a_crash) {
    kw_test::TempDir home;
    Ran r = run_program(home.path(), {"--crash-on-purpose"});
    EXPECT_FALSE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0);
    std::string crash = kw_test::read_file(home / "config/kerbwright/last-crash.txt");
    EXPECT_NE(crash.find("--crash-on-purpose: this is what a real one looks like"), std::string::npos) << crash;
    // Nothing after the crash ran: no desktop entry was written.
    EXPECT_FALSE(fs::exists(home / "data/applications/kerbwright.desktop"));
}

TEST(Process, saved_laps_left_in_the_working_folder_move_into_the_program_directory) {
    kw_test::TempDir home;
    fs::create_directories(home / "saved_laps");
    kw_test::write_file(home / "saved_laps/a.json", "{}");
    // Without a display the window cannot open: the run ends with "Error: " and status 1, after the move.
    Ran r = run_program(home.path(), {"--demo"});
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1);
    EXPECT_TRUE(fs::exists(home / "config/kerbwright/saved_laps/a.json"));
    EXPECT_FALSE(fs::exists(home / "saved_laps/a.json"));
    EXPECT_TRUE(fs::exists(home / "data/applications/kerbwright.desktop"));
}

}  // namespace
