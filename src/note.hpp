#pragma once
// The program's short memory of what it noticed in the background: every note goes to standard
// error at once, and the newest 100 are kept for the problem report and the crash file.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kerbwright::note {

inline constexpr std::size_t KEPT = 100;
inline constexpr std::size_t LONGEST = 400;

struct Line {
    std::string text;
    bool failure = false;
};

// A text longer than 400 bytes cut at the last character boundary within 400 bytes, plus "…".
std::string cut(std::string_view text);

// One log of kept notes. The program uses the process-wide `LINES`; tests make their own.
class Log {
public:
    // Prints the (cut) note to standard error unless `quiet`, then keeps it.
    void write(bool failure, std::string_view text, bool quiet = false);
    // Oldest first, failures prefixed "! ", the others with two spaces.
    std::vector<std::string> everything() const;
    // As `everything`, but gives up at once when another thread holds the log (crash handler).
    std::optional<std::vector<std::string>> everything_now() const;
    // The newest kept failure, without its prefix.
    std::optional<std::string> worst() const;
    std::size_t count() const;

private:
    mutable std::mutex mutex_;
    std::deque<Line> lines_;
};

extern Log LINES;

void write(bool failure, std::string_view text);
std::vector<std::string> everything();
std::optional<std::string> worst();
std::size_t count();

}  // namespace kerbwright::note
