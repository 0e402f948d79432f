/*
 * Takes stack traces with libbacktrace, renders one line per frame, cuts away the crash
 * machinery's own frames and formats the whole crash file text. trace_now renders frames innermost
 * first through on_frame; cut_trace splits that text into lines, starts after the last line
 * names_machinery recognises and keeps at most TRACE_LINES of them. compose puts the versions, the
 * architecture, the location, the message and the optional trace and notes sections together.
 */
#include <backtrace.h>
#include <cxxabi.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include <fmt/format.h>

#include "core/util/unicode.hpp"
#include "core/version.hpp"
#include "src/crashed.hpp"

namespace kerbwright::crashed {

namespace {

#if defined(__x86_64__)
// Chosen at compile time for the crash file's system line.
constexpr std::string_view ARCH = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view ARCH = "aarch64";
#else
constexpr std::string_view ARCH = "unknown";
#endif

// Frames of the runtime's crash paths and of this module's handler.
constexpr std::array MACHINERY_PREFIXES{
    std::string_view{"kerbwright::crashed::watch"}, std::string_view{"kerbwright::crashed::write_down"},
    std::string_view{"kerbwright::crashed::crash("}, std::string_view{"kerbwright::crashed::trace_now"},
    std::string_view{"__cxa_throw"},  std::string_view{"__cxa_rethrow"},
    std::string_view{"std::terminate"}, std::string_view{"__cxxabiv1::"},
    std::string_view{"__gnu_cxx::__verbose_terminate_handler"}, std::string_view{"_Unwind_"},
    std::string_view{"std::rethrow_exception"}, std::string_view{"__restore_rt"},
    std::string_view{"__pthread_kill"}, std::string_view{"pthread_kill"},
    std::string_view{"backtrace_"},
};
// Matched whole, unlike the prefixes, so a function such as abort_lap is not taken for machinery.
constexpr std::array MACHINERY_NAMES{std::string_view{"abort"}, std::string_view{"raise"},
                                     std::string_view{"gsignal"}, std::string_view{"__GI_abort"},
                                     std::string_view{"__GI_raise"}};

backtrace_state* state() {
    // Made once, before any crash; the debug information is read only when a trace is taken, so
    // start-up does not pay for it.
    static backtrace_state* made = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    // Null when libbacktrace could not make a state; trace_now then gives an empty trace.
    return made;
}

// Gives the raw symbol back when it is not a mangled C++ name, as for a C function such as raise.
std::string demangled(const char* name) {
    if (!name) return {};
    int status = 0;
    char* out = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    if (status != 0 || !out) return name;
    std::string s(out);
    std::free(out);
    return s;
}

// Appends one line per frame to the string passed as data: "name at file:line" with debug
// information, the bare name without it, and the program counter in hex when no name is known;
// returning 0 lets the walk go on.
int on_frame(void* data, uintptr_t pc, const char* file, int line, const char* function) {
    auto& out = *static_cast<std::string*>(data);
    std::string name = demangled(function);
    if (name.empty()) name = fmt::format("{:#x}", pc);
    if (file)
        out += fmt::format("{} at {}:{}\n", name, file, line);
    else
        out += name + '\n';
    return 0;
}

// Errors are ignored; the trace keeps whatever lines were rendered.
void on_error(void*, const char*, int) {}

// A line's function part is everything before " at "; a line without it is all function.
std::string_view function_of(std::string_view line) {
    const auto at = line.find(" at ");
    return at == std::string_view::npos ? line : line.substr(0, at);
}

std::string_view trim_end(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Called from watch, so the state exists before other threads start and before any crash.
void prepare_trace() { state(); }

std::string trace_now() {
    std::string out;
    // Skip 0 starts at trace_now itself, a frame names_machinery drops later.
    if (auto* s = state()) backtrace_full(s, 0, on_frame, on_error, &out);
    return out;
}

bool names_machinery(std::string_view line) {
    const auto function = function_of(trim_end(line));
    for (auto prefix : MACHINERY_PREFIXES)
        if (function.starts_with(prefix)) return true;
    for (auto name : MACHINERY_NAMES)
        if (function == name) return true;
    return false;
}

// Example: lines [backtrace_full, trace_now, write_down, crash(...), app::check, main] give start
// 4, so the kept trace is app::check then main.
std::string cut_trace(std::string_view rendered) {
    std::vector<std::string_view> lines;
    while (!rendered.empty()) {
        const auto nl = rendered.find('\n');
        std::string_view line = rendered.substr(0, nl);
        // Takes CRLF text as well as the LF lines on_frame produces.
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        rendered.remove_prefix(nl + 1);
    }
    std::size_t start = 0;
    // The last match wins, so everything from the innermost frame to the outermost machinery frame
    // is dropped; with no match the whole trace stays.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (names_machinery(lines[i])) start = i + 1;
    std::string out;
    for (std::size_t i = start; i < lines.size() && i < start + TRACE_LINES; ++i) {
        if (!out.empty()) out += '\n';
        out += trim_end(lines[i]);
    }
    return out;
}

// An empty trace or empty notes leave out their headed sections; an empty message reads "no
// message", and invalid UTF-8 in a message is replaced before writing.
std::string compose(const Report& report) {
    std::string trace;
    if (!report.trace.empty()) trace = fmt::format("\n--- how it got there\n{}\n", report.trace);
    std::string notes;
    if (!report.notes.empty())
        notes = fmt::format("\n--- what the program noticed\n{}", fmt::join(report.notes, "\n"));
    return fmt::format("window {}\ncore {}\nsystem {} {}\n\nit stopped at {}\nit said: {}\n{}{}",
                       ac_core::APP_VERSION, ac_core::CORE_VERSION, "linux", ARCH, report.location,
                       report.message.empty() ? "no message" : ac_core::unicode::replace_invalid(report.message),
                       trace, notes);
}

// Gives "file:line:column", the form Report::location holds.
std::string location_of(const std::source_location& where) {
    return fmt::format("{}:{}:{}", where.file_name(), where.line(), where.column());
}

}  // namespace kerbwright::crashed
