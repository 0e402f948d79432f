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

// A private Xvfb on a display number it picks itself (-displayfd), so tests running side by side
// never share or kill each other's server; ended when the test ends.
class XServer {
public:
    explicit XServer(const char* screen = "1280x800x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                   nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        // Xvfb writes the display number and a line break once it accepts connections.
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            stop();
            return;
        }
        display_ = ":" + number;
    }
    ~XServer() { stop(); }
    bool running() const { return pid_ > 0 && !display_.empty(); }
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
