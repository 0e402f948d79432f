/*
 * Keeps the program's notes. Each note is shortened to at most 400 bytes plus an ellipsis, printed
 * to standard error unless quiet, and appended to a deque guarded by a mutex that drops the oldest
 * past 100. The free functions forward to the process-wide LINES log. everything_now uses a
 * try-lock so a crash handler never waits on a thread holding the log.
 */
#include "src/note.hpp"

#include <cstdio>

namespace kerbwright::note {

Log LINES;

namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

std::string prefixed(const Line& line) { return (line.failure ? "! " : "  ") + line.text; }

}  // namespace

std::string cut(std::string_view text) {
    if (text.size() <= LONGEST) return std::string(text);
    // A character boundary is where no continuation byte starts.
    std::size_t end = LONGEST;
    while (end > 0 && is_continuation(static_cast<unsigned char>(text[end]))) --end;
    // Backing up until text[end] starts a character drops any partial character. For example, a
    // three-byte character at bytes 399 to 401 is dropped entirely, leaving 399 bytes.
    std::string out(text.substr(0, end));
    // These three bytes make a cut note at most 403 bytes long.
    out += "\xE2\x80\xA6";
    return out;
}

void Log::write(bool failure, std::string_view text, bool quiet) {
    // The note is cut before printing so the printed and kept copies match.
    std::string kept = cut(text);
    if (!quiet) {
        // One call per line so that notes of different threads do not interleave mid-line.
        std::string printed = kept + '\n';
        std::fwrite(printed.data(), 1, printed.size(), stderr);
    }
    // Printing happens before the lock is taken, so a slow standard error never blocks readers.
    std::lock_guard lock(mutex_);
    // Dropping the oldest line first keeps at most KEPT lines.
    if (lines_.size() >= KEPT) lines_.pop_front();
    lines_.push_back(Line{std::move(kept), failure});
}

std::vector<std::string> Log::everything() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(lines_.size());
    for (const auto& line : lines_) out.push_back(prefixed(line));
    return out;
}

std::optional<std::vector<std::string>> Log::everything_now() const {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return std::nullopt;
    std::vector<std::string> out;
    for (const auto& line : lines_) out.push_back(prefixed(line));
    return out;
}

std::optional<std::string> Log::worst() const {
    std::lock_guard lock(mutex_);
    for (auto it = lines_.rbegin(); it != lines_.rend(); ++it)
        if (it->failure) return it->text;
    return std::nullopt;
}

std::size_t Log::count() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void write(bool failure, std::string_view text) { LINES.write(failure, text); }
std::vector<std::string> everything() { return LINES.everything(); }
std::optional<std::string> worst() { return LINES.worst(); }
std::size_t count() { return LINES.count(); }

}  // namespace kerbwright::note
