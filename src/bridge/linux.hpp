#pragma once
// The running mirror: a child process whose standard input tells it to exit, and whose output is
// read all the time so that it can never stall on a full pipe.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/overlay/bridge.hpp"
#include "core/util/env_lookup.hpp"
#include "core/util/result.hpp"

namespace kerbwright::bridge::linux {

struct StopBounds {
    // How long a mirror has to end after "exit", then after being asked to terminate.
    std::chrono::milliseconds after_exit{3000};
    std::chrono::milliseconds after_terminate{1000};
};

class Bridge {
public:
    // Starts the invocation's program with the arguments as given (no shell), its working folder,
    // its variables on top of this process's environment, and the three streams on pipes. A bare
    // program name is looked up in the PATH that `env` gives. The error keeps the system's number.
    static ac_core::Result<std::unique_ptr<Bridge>> start(const ac_core::overlay::bridge::Invocation& inv,
                                                          const ac_core::EnvLookup& env,
                                                          StopBounds bounds = {});

    // Writes "exit\n", closes the input and waits for the child within the bounds; a mirror that
    // ignores it is terminated, then killed, with everything it started.
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    pid_t pid() const { return pid_; }
    // The child's wait status once it has ended; never blocks.
    std::optional<int> ended();
    // The last few kilobytes it wrote to its output and error streams.
    std::string output() const;

private:
    Bridge() = default;
    void drain();
    void tell_exit();
    bool wait_for(std::chrono::milliseconds bound);

    pid_t pid_ = -1;
    std::optional<int> status_;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1, wake_read_ = -1, wake_write_ = -1;
    StopBounds bounds_;
    mutable std::mutex output_mutex_;
    std::string output_;
    std::thread reader_;
};

// The file a bare program name stands for in PATH, or nothing.
std::optional<std::string> find_in_path(const std::string& program, const ac_core::EnvLookup& env);

}  // namespace kerbwright::bridge::linux
