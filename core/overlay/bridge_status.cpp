/*
 * Works out the state of the mirror process from its info file in a shared-memory folder. `status`
 * reads the file with `read_file`, checks that it is UTF-8 and passes the text to `parse_info`,
 * which collects the pid, format, version and frame page line by line. The resulting MirrorInfo is
 * judged in a fixed order: age against STALE_AFTER, then frame size, then info format, then
 * version. A file that is old as well as unfit or of another version is therefore reported only as
 * Stale. When the file is missing, the result is Outdated if the physics page exists and
 * NotRunning if it does not.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "core/overlay/bridge.hpp"
#include "core/util/unicode.hpp"
#include "mirrorlet/announce.hpp"
#include "mirrorlet/page.hpp"

namespace ac_core::overlay::bridge {

namespace fs = std::filesystem;

namespace {

// Holds the whole text, or the errno of a failed open or read; `status` ignores any partial text
// once `error` is set.
struct Read {
    std::string text;
    int error = 0;
};

// Reads to end of file in 4096-byte chunks. A read interrupted by a signal (EINTR) is retried, not
// treated as an error or as end of file.
Read read_file(const fs::path& path) {
    Read r;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A real error and end of file (n == 0) both end the loop; only the error sets `error`.
        if (n < 0) r.error = errno;
        if (n <= 0) break;
        r.text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return r;
}

// Strips ASCII whitespace from both ends. An empty or all-blank view returns early, so `substr` is
// never given a length computed from npos.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

// Accepts only a whole decimal uint32 with at most one leading '+'. For example "+42" gives 42,
// while "++4", "-1", "42x" and "4294967296" all give nothing.
std::optional<std::uint32_t> number(std::string_view s) {
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty() || s.front() == '-' || s.front() == '+') return std::nullopt;
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// For pid, format and version the last line with that key wins, and an unparsable number empties
// the key again. `frame` keeps the first valid frame page. `broken` records any malformed page
// line, whatever its name.
struct Parsed {
    std::optional<std::uint32_t> pid, format;
    std::optional<std::string> version;
    std::optional<mirrorlet::page::Page> frame;
    bool broken = false;
};

// Splits on '\n' and drops one trailing '\r', so CRLF files read the same. Lines without '=' are
// skipped, and the key and value are split at the first '=' and trimmed.
Parsed parse_info(std::string_view text) {
    Parsed p;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const auto key = trimmed(line.substr(0, eq));
        const auto value = trimmed(line.substr(eq + 1));
        if (key == "pid") p.pid = number(value);
        else if (key == "format") p.format = number(value);
        else if (key == "version") p.version = std::string(value);
        else if (key == "page") {
            // Splitting at the last ':' lets the page part itself contain colons; only the text
            // after it is checked as a mode.
            const auto colon = value.rfind(':');
            if (colon == std::string_view::npos) {
                p.broken = true;
                continue;
            }
            auto page = mirrorlet::page::Page::parse(value.substr(0, colon));
            if (!page || !mirrorlet::announce::mode_from(value.substr(colon + 1))) {
                p.broken = true;
                continue;
            }
            // Valid pages with other names are accepted and ignored.
            if (!p.frame && page->name == mirrorlet::page::FRAME_PAGE_NAME) p.frame = std::move(*page);
        }
    }
    return p;
}

}  // namespace

BridgeStatus status(std::string_view expected, const fs::path& shm, std::chrono::system_clock::time_point now) {
    const fs::path info_path = shm / INFO_FILE_NAME;
    const Read read = read_file(info_path);
    // Only ENOENT reaches this branch. `symlink_status` counts a dangling link as present, and an
    // error in that check reads as absent.
    if (read.error == ENOENT) {
        std::error_code ec;
        if (fs::exists(fs::symlink_status(shm / "acpmf_physics", ec))) return Outdated{};
        return NotRunning{};
    }
    if (read.error != 0) return Unreadable{std::strerror(read.error)};
    // Runs before parsing, so the version and page name copied out of the text are valid UTF-8.
    if (!unicode::valid_utf8(read.text)) return Unreadable{"stream did not contain valid UTF-8"};

    const Parsed p = parse_info(read.text);
    // One broken page line, or any required key that is absent or holds an unparsable number,
    // makes the whole file Unreadable.
    if (p.broken || !p.pid || !p.format || !p.version || !p.frame)
        return Unreadable{fmt::format("{} is missing a key this build needs", info_path.string())};
    const MirrorInfo info{*p.version, p.frame->name, p.frame->size, *p.format, *p.pid};

    struct stat st {};
    // A failed stat skips the age check. Stale needs `now` to be more than STALE_AFTER past the
    // mtime: with 6 s, a file modified exactly 6 s ago is still fresh and one modified 6.001 s ago
    // is Stale. An mtime in the future is never stale.
    if (::stat(info_path.c_str(), &st) == 0) {
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        if (now > modified && now - modified > STALE_AFTER) return Stale{info};
    }
    // Frame size is checked before format, and both before version, so only the first failing
    // check is reported.
    if (info.frame_size < mirrorlet::page::FRAME_PAGE_SIZE)
        return Unfit{FrameTooSmall{info.frame_size, mirrorlet::page::FRAME_PAGE_SIZE}, info};
    if (info.format != INFO_FORMAT) return Unfit{Protocol{info.format, INFO_FORMAT}, info};
    if (info.version != expected) return OtherVersion{std::string(expected), info};
    return Running{info};
}

BridgeStatus status(std::string_view expected) {
    return status(expected, "/dev/shm", std::chrono::system_clock::now());
}

}  // namespace ac_core::overlay::bridge
