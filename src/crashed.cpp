/*
 * Installs crash handlers for std::terminate and five fatal signals, and writes one crash file per
 * crashing thread before handing control back to whatever handler was there before. watch stores
 * the directory, builds the trace state, chains the terminate handler, gives the main thread an
 * alternate signal stack and saves each previous sigaction in g_previous at the same index as in
 * FATAL_SIGNALS. crash, on_terminate and on_signal check and then set the thread-local t_written
 * before writing, so one crash leaves one file even when several handlers fire in turn; guard only
 * checks it and clears it afterwards. write_file lets one thread at a time write, by spinning on
 * g_writing.
 */
#include "src/crashed.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <typeinfo>

#include <cxxabi.h>
#include <fmt/format.h>

#include "src/note.hpp"

namespace kerbwright::crashed {

namespace {

// on_signal finds a signal's index here to pick its saved action in g_previous, so both arrays
// share this order and length.
constexpr int FATAL_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::string g_dir;  // set once by watch, before any thread of the program exists
// Stays false until watch runs, which makes write_down do nothing before then.
std::atomic<bool> g_watching{false};
// Set by write_file while a crash file is open and cleared with release, so the next writer to
// acquire it starts after the previous file is finished.
std::atomic_flag g_writing = ATOMIC_FLAG_INIT;
// The handler std::set_terminate returned in watch; on_terminate calls it after writing, then
// aborts in case it returns.
std::terminate_handler g_previous_terminate = nullptr;
// The previous action for each entry of FATAL_SIGNALS, filled by watch and put back by on_signal
// before it re-raises.
struct sigaction g_previous[std::size(FATAL_SIGNALS)];
// Set once this thread has written its crash down, so the chained handlers that follow (the
// runtime's abort after terminate) do not write a second, poorer file over it.
thread_local bool t_written = false;

// Loops because write may take fewer bytes than asked; EINTR retries, while any other error or a
// zero-byte write gives up without reporting anything.
void write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The demangled name of an exception type, or the raw mangled name when demangling fails; the
// buffer __cxa_demangle allocates is freed here.
std::string type_name(const std::type_info* type) {
    // __cxa_current_exception_type gives null when no exception is being handled.
    if (!type) return "an unknown exception";
    int status = 0;
    char* out = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string s = (status == 0 && out) ? out : type->name();
    std::free(out);
    return s;
}

// The message and location of the exception being handled, when there is one.
std::optional<Report> current_exception_report(std::string_view where) {
    // Rethrowing is how the active exception's type is inspected: a Crash brings its own location,
    // another std::exception gets its type name and `where`, and anything else gets a location
    // with no message.
    auto current = std::current_exception();
    // Empty when no exception is active, as when std::terminate is called directly; callers then
    // write a generic location.
    if (!current) return std::nullopt;
    Report r;
    try {
        std::rethrow_exception(current);
    } catch (const Crash& c) {
        r.location = c.location();
        r.message = c.what();
    } catch (const std::exception& e) {
        r.location = fmt::format("{} not caught in {}", type_name(abi::__cxa_current_exception_type()), where);
        r.message = e.what();
    } catch (...) {
        r.location = fmt::format("{} not caught in {}", type_name(abi::__cxa_current_exception_type()), where);
    }
    return r;
}

// Writes once for this thread, naming it by its pthread name, so a location reads like
// "std::runtime_error not caught in the thread \"crash-report\"", then chains to the previous
// handler.
void on_terminate() {
    if (!t_written) {
        t_written = true;
        // Starts as "?" so a failed pthread_getname_np still leaves something printable; 32 bytes
        // is more than Linux's 16-byte thread name limit.
        char name[32] = "?";
        pthread_getname_np(pthread_self(), name, sizeof name);
        auto r = current_exception_report(fmt::format("the thread \"{}\"", name));
        if (r)
            write_down(r->location, r->message);
        else
            write_down("std::terminate", "");
    }
    if (g_previous_terminate) g_previous_terminate();
    // Ends the process even if the chained handler returns, since a terminate handler must not
    // return.
    std::abort();
}

// Registered with SA_ONSTACK, so it runs on the alternate stack and still has room when the
// SIGSEGV comes from a stack overflow.
void on_signal(int sig, siginfo_t* info, void* context) {
    // Only signals in FATAL_SIGNALS are registered to reach here, so this search stops inside the
    // array.
    std::size_t i = 0;
    while (FATAL_SIGNALS[i] != sig) ++i;
    if (!t_written) {
        t_written = true;
        write_down(fmt::format("signal {} ({})", sig, sigabbrev_np(sig) ? sigabbrev_np(sig) : "?"),
                   sigdescr_np(sig) ? sigdescr_np(sig) : "");
    }
    // Hand the same signal to whoever had it before; the default action ends the process.
    sigaction(sig, &g_previous[i], nullptr);
    // Calls the previous handler in the form it was registered with; SIG_DFL and SIG_IGN are not
    // functions and are left to the raise below.
    if (g_previous[i].sa_flags & SA_SIGINFO) {
        if (g_previous[i].sa_sigaction) g_previous[i].sa_sigaction(sig, info, context);
    } else if (g_previous[i].sa_handler != SIG_DFL && g_previous[i].sa_handler != SIG_IGN) {
        g_previous[i].sa_handler(sig);
    }
    // Queues the signal again under the restored previous action, so it takes its usual course
    // once this handler returns.
    raise(sig);
}

// Gives the calling thread 64 KiB for signal handlers; the vector must outlive the registration,
// which is why watch uses a static one and spawn keeps its own until clear_alt_stack.
void set_alt_stack(std::vector<char>& stack) {
    stack.resize(64 * 1024);
    stack_t ss{};
    ss.ss_sp = stack.data();
    ss.ss_size = stack.size();
    sigaltstack(&ss, nullptr);
}

// Unregisters the thread's alternate stack before its vector is destroyed.
void clear_alt_stack() {
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
}

}  // namespace

std::filesystem::path file(const std::filesystem::path& dir) { return dir / FILE_NAME; }

// Composes the text before taking the lock, so no formatting happens while other crashing threads
// wait; a failure to create the directory only makes the open below fail.
void write_file(const std::filesystem::path& dir, const Report& report) {
    const std::string text = compose(report);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // One crash file at a time, so two crashing threads leave one whole text, the last one.
    while (g_writing.test_and_set(std::memory_order_acquire)) {
        // Waits 1 ms between tries instead of spinning hot.
        timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
    // O_TRUNC replaces any earlier crash file; a failed open drops the report without a word.
    const int fd = ::open(file(dir).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        write_all(fd, text);
        ::close(fd);
    }
    g_writing.clear(std::memory_order_release);
}

// The trace is taken here and cut by cut_trace, so frames of the handler that called this are left
// out of the file.
void write_down(std::string_view location, std::string_view message) {
    if (!g_watching.load()) return;
    Report r;
    r.location = location;
    r.message = message;
    r.trace = cut_trace(trace_now());
    if (auto notes = note::LINES.everything_now()) r.notes = std::move(*notes);
    write_file(g_dir, r);
}

// Must run before other threads exist, as g_dir is written unsynchronised; prepare_trace builds
// the backtrace state now so a crash need not.
void watch(const std::filesystem::path& dir) {
    g_dir = dir.string();
    prepare_trace();
    g_watching = true;
    g_previous_terminate = std::set_terminate(on_terminate);
    // Static, so the main thread's alternate stack lasts as long as the process.
    static std::vector<char> main_stack;
    set_alt_stack(main_stack);
    for (std::size_t i = 0; i < std::size(FATAL_SIGNALS); ++i) {
        struct sigaction action{};
        action.sa_sigaction = on_signal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(FATAL_SIGNALS[i], &action, &g_previous[i]);
    }
}

// Writes before throwing, so the trace shows the failing check's callers rather than the place the
// Crash is later caught.
void crash(std::string message, std::source_location where) {
    std::string location = location_of(where);
    if (!t_written) {
        t_written = true;  // set first: a fault while writing must not write again
        write_down(location, message);
    }
    // The Crash carries the location, so current_exception_report reuses it if the exception
    // escapes.
    throw Crash(std::move(location), std::move(message));
}

// The chain of three calls gives a sample crash file several frames of its own below the machinery
// that cut_trace removes.
void one_deep() { crash(std::string(ON_PURPOSE_MESSAGE)); }
void two_deep() {
    one_deep();
}
void three_deep() {
    two_deep();
}
void on_purpose() {
    three_deep();
}

// Catches everything, so an escaping exception never reaches std::terminate; the file is written
// only if crash has not already written one for this thread, but the line on stderr is printed
// either way.
void guard(std::string_view name, const std::function<void()>& body) noexcept {
    try {
        body();
        return;
    } catch (...) {
        auto where = fmt::format("the thread \"{}\"", name);
        // Inside a catch an exception is always active, so the report is present here.
        auto r = current_exception_report(where);
        if (!t_written) write_down(r->location, r->message);
        const std::string said = fmt::format("kerbwright: the thread \"{}\" stopped at {}: {}\n", name,
                                             r->location, r->message.empty() ? "no message" : r->message);
        std::fwrite(said.data(), 1, said.size(), stderr);
    }
    // The next crash of this thread, were it to run on, is a new one.
    t_written = false;
}

// guard gets the full name, while pthread_setname_np gets only its first 15 bytes, the Linux
// limit.
std::thread spawn(std::string name, std::function<void()> body) {
    return std::thread([name = std::move(name), body = std::move(body)] {
        pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
        // Each thread needs its own alternate stack for on_signal to have room on an overflow.
        std::vector<char> stack;
        set_alt_stack(stack);
        guard(name, body);
        clear_alt_stack();
    });
}

}  // namespace kerbwright::crashed
