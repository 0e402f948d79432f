/*
 * Starts a helper program with its three standard streams on pipes, collects its output on a
 * reader thread, and stops it when the Bridge is destroyed. start resolves the program on PATH and
 * spawns it in its own process group with default signal state and a merged environment. The new
 * Bridge then receives the parent's ends of the pipes. The reader keeps only the newest 8 KiB of
 * stdout and stderr, shared with output() under a mutex. Destruction sends "exit", waits within
 * the bounds, escalates to SIGTERM and then SIGKILL on the whole group, then wakes the reader
 * through the extra pipe and joins it.
 */
#include "src/bridge/linux.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "src/crashed.hpp"

extern char** environ;

namespace kerbwright::bridge::linux {

namespace {

constexpr std::size_t OUTPUT_KEPT = 8 * 1024;

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// This process's environment with the invocation's variables set over it.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& extra) {
    // `order` keeps names in first-seen order, so the child's environment follows this process's
    // order with new names appended.
    std::map<std::string, std::string> vars;
    std::vector<std::string> order;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        const auto eq = entry.find('=');
        if (eq == std::string_view::npos) continue;
        std::string name(entry.substr(0, eq));
        // emplace does not overwrite, so a name repeated in environ keeps its first value.
        if (vars.emplace(name, std::string(entry.substr(eq + 1))).second) order.push_back(name);
    }
    for (const auto& [name, value] : extra) {
        if (!vars.contains(name)) order.push_back(name);
        // An invocation variable replaces an inherited one in place: inherited PATH=/a and a given
        // PATH=/b yield PATH=/b at PATH's original position.
        vars[name] = value;
    }
    std::vector<std::string> out;
    for (const auto& name : order) out.push_back(name + "=" + vars[name]);
    return out;
}

struct Pipes {
    int fds[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};  // stdin, stdout, stderr, wake
    ~Pipes() {
        for (auto& p : fds)
            for (int fd : p)
                if (fd >= 0) ::close(fd);
    }
    // Hands one end to the caller and marks it -1, so the destructor will not close it.
    int take(int i, int end) { return std::exchange(fds[i][end], -1); }
};

}  // namespace

std::optional<std::string> find_in_path(const std::string& program, const ac_core::EnvLookup& env) {
    const std::string path = env("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    std::string_view rest = path;
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // An empty entry, as in "/bin::/usr/bin", stands for the current directory.
        std::string candidate = dir.empty() ? std::string(".") : std::string(dir);
        candidate += '/';
        candidate += program;
        // The first executable match in PATH order wins.
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(colon + 1);
    }
}

ac_core::Result<std::unique_ptr<Bridge>> Bridge::start(const ac_core::overlay::bridge::Invocation& inv,
                                                       const ac_core::EnvLookup& env, StopBounds bounds) {
    std::string file = inv.program;
    // A name containing a slash is used as given, without searching.
    if (file.find('/') == std::string::npos) {
        auto found = find_in_path(file, env);
        if (!found) return ac_core::fail_errno(ENOENT);
        file = *found;
    }
    Pipes pipes;
    // O_CLOEXEC keeps every pipe end out of the child except the three copies made onto 0, 1 and
    // 2, since dup2 clears the flag on the copy; on failure, Pipes closes what was already made.
    for (auto& p : pipes.fds)
        if (::pipe2(p, O_CLOEXEC) != 0) return ac_core::fail_errno();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.fds[0][0], 0);
    posix_spawn_file_actions_adddup2(&actions, pipes.fds[1][1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipes.fds[2][1], 2);
    if (inv.cwd) posix_spawn_file_actions_addchdir_np(&actions, inv.cwd->c_str());

    // Its own process group, so that a mirror which will not end is stopped with what it started;
    // default signal handling and an empty mask whatever this process has set.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    // Group 0 makes the child lead a new group whose id is its pid, which is why kill(-pid_)
    // reaches everything it started.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv[0] is the program as given, not the resolved path.
    std::vector<std::string> argv_text{inv.program};
    argv_text.insert(argv_text.end(), inv.args.begin(), inv.args.end());
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto env_text = child_environment(inv.env);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) return ac_core::fail_errno(rc);

    std::unique_ptr<Bridge> b(new Bridge());
    b->pid_ = pid;
    b->bounds_ = bounds;
    b->stdin_ = pipes.take(0, 1);
    b->stdout_ = pipes.take(1, 0);
    b->stderr_ = pipes.take(2, 0);
    b->wake_read_ = pipes.take(3, 0);
    b->wake_write_ = pipes.take(3, 1);
    // The thread holds a raw pointer; the destructor joins it before the Bridge is freed.
    b->reader_ = crashed::spawn("mirror-output", [raw = b.get()] { raw->drain(); });
    return b;
}

void Bridge::drain() {
    pollfd fds[3] = {{stdout_, POLLIN, 0}, {stderr_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    // Reading ends when both stdout and stderr have reached end of file or failed.
    int open_streams = 2;
    char buf[4096];
    while (open_streams > 0) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // Any event on the wake pipe ends reading at once, even if output is still pending.
        if (fds[2].revents) return;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !fds[i].revents) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            // Zero is end of file and a negative result is an error; either way, that stream is
            // dropped.
            if (n <= 0) {
                fds[i].fd = -1;  // poll skips negative descriptors
                --open_streams;
                continue;
            }
            std::lock_guard lock(output_mutex_);
            output_.append(buf, static_cast<std::size_t>(n));
            // Keeps the newest 8192 bytes: with 8192 held and 4096 more read, the oldest 4096 are
            // erased.
            if (output_.size() > OUTPUT_KEPT) output_.erase(0, output_.size() - OUTPUT_KEPT);
        }
    }
}

std::string Bridge::output() const {
    std::lock_guard lock(output_mutex_);
    return output_;
}

std::optional<int> Bridge::ended() {
    // Once reaped, the cached status is returned, because the pid cannot be waited for again.
    if (status_) return status_;
    int st = 0;
    const pid_t r = ::waitpid(pid_, &st, WNOHANG);
    // With WNOHANG, waitpid returns 0 while the child runs, leaving status_ empty.
    if (r == pid_) status_ = st;
    return status_;
}

void Bridge::tell_exit() {
    // A mirror that already closed its input must not kill this process with SIGPIPE.
    sigset_t pipe_only, previous;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // Blocking SIGPIPE on this thread makes a write to a closed pipe fail with EPIPE.
    pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
    std::string_view word = "exit\n";
    while (!word.empty()) {
        const ssize_t n = ::write(stdin_, word.data(), word.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        word.remove_prefix(static_cast<std::size_t>(n));
    }
    const timespec no_wait{0, 0};
    // A SIGPIPE raised by the write stays pending while blocked; it is consumed here so restoring
    // the old mask does not deliver it.
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool Bridge::wait_for(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    // Polls every 5 ms until the child is reaped or the bound passes.
    while (!ended()) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

Bridge::~Bridge() {
    if (stdin_ >= 0) tell_exit();
    close_fd(stdin_);
    // First the child gets after_exit to end on its own, then after_terminate following SIGTERM,
    // and only then SIGKILL with a blocking wait.
    if (!wait_for(bounds_.after_exit)) {
        ::kill(-pid_, SIGTERM);
        if (!wait_for(bounds_.after_terminate)) {
            ::kill(-pid_, SIGKILL);
            int st = 0;
            // Retried on EINTR, so the killed child is reaped before status_ is set.
            while (::waitpid(pid_, &st, 0) < 0 && errno == EINTR) {
            }
            status_ = st;
        }
    }
    // What the mirror started may hold its output open; the reader is woken rather than waited for.
    if (wake_write_ >= 0) {
        const char byte = 1;
        [[maybe_unused]] auto n = ::write(wake_write_, &byte, 1);
    }
    if (reader_.joinable()) reader_.join();
    for (int* fd : {&stdout_, &stderr_, &wake_read_, &wake_write_}) close_fd(*fd);
}

}  // namespace kerbwright::bridge::linux
