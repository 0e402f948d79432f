#pragma once
// A private X server for the tests that draw into a real window, and the check that a picture
// is not blank.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace kerbwright::widgets {

namespace fs = std::filesystem;

// A private Xvfb on the first free display number, ended when the test ends.
class XServer {
public:
    XServer() {
        for (int n = 90; n < 140; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
                continue;
            display_ = ":" + std::to_string(n);
            pid_ = fork();
            if (pid_ == 0) {
                execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr);
                _exit(127);
            }
            for (int i = 0; i < 100 && !fs::exists("/tmp/.X11-unix/X" + std::to_string(n)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) return;
            stop();
        }
    }
    ~XServer() { stop(); }
    bool running() const { return pid_ > 0; }
    const std::string& display() const { return display_; }

private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    std::string display_;
    pid_t pid_ = -1;
};

inline bool blank(const std::vector<std::uint8_t>& rgba) {
    std::size_t differing = 0;
    for (std::size_t i = 4; i < rgba.size(); i += 4)
        if (rgba[i] != rgba[0] || rgba[i + 1] != rgba[1] || rgba[i + 2] != rgba[2]) ++differing;
    return differing < rgba.size() / 4 / 100;
}

}  // namespace kerbwright::widgets
