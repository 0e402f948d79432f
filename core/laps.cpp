/*
 * Turns a lap into a file in a folder without ever overwriting one, and lists the lap files found
 * there. save serialises the lap and builds a stem from the car, track, lap time and local clock.
 * It finds the first free numbered name and writes the text once to a hidden temporary file that
 * must parse back and match byte for byte. It then links that file in under a no-replace rule,
 * moving to the next number if the name was taken meanwhile. list returns regular .json files with
 * valid UTF-8 names, newest first.
 */
#include "core/laps.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include <fmt/format.h>
#include <utf8proc.h>

namespace ac_core::laps {
namespace {

namespace fs = std::filesystem;

// Highest suffix tried: names run stem.json, stem-2.json and so on up to stem-999.json, so one
// stem holds at most 999 files.
constexpr int LAST_NUMBER = 999;

bool kept(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// Length of the character starting at `i`; an invalid byte counts as one character.
std::size_t char_length(std::string_view s, std::size_t i) {
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                              static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    return n > 0 ? static_cast<std::size_t>(n) : 1;
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        utf8proc_int32_t cp = 0;
        auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                  static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
        if (n <= 0) return false;
        i += static_cast<std::size_t>(n);
    }
    return true;
}

bool exists_at(const fs::path& p) {
    struct stat st {};
    // A name counts as taken unless lstat reports ENOENT. A permission error or a dangling symlink
    // also blocks it, so an unclear name is never chosen.
    return ::lstat(p.c_str(), &st) == 0 || errno != ENOENT;
}

std::string write_error(const fs::path& p, const std::string& why) {
    return fmt::format("could not write {}: {}", p.string(), why);
}

// write may take fewer bytes than asked or be interrupted, hence the loop. fsync then puts the
// bytes on disk before the file is read back and linked.
Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_errno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    while (::fsync(fd) != 0)
        if (errno != EINTR) return fail_errno();
    return {};
}

// Writes the text under a hidden temporary name in the folder and checks that it reads back.
Result<fs::path> write_temporary(const fs::path& folder, const std::string& stem, const std::string& text) {
    static std::atomic<unsigned> counter{0};
    // The pid and a process-wide atomic counter keep concurrent saves apart. The leading dot and
    // the .tmp ending keep list from showing the file.
    fs::path tmp = folder / fmt::format(".{}.{}.{}.tmp", stem, ::getpid(), counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail_errno();
    Status written = write_all(fd, text);
    if (::close(fd) != 0 && written) written = fail_errno();
    if (!written) {
        ::unlink(tmp.c_str());
        return written.error();
    }
    std::ifstream in(tmp, std::ios::binary);
    std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto lap = analyzer::LapData::from_text(back);
    if (!in.good() && !in.eof()) lap = fail("it could not be read back");
    // The bytes are compared only once the text has parsed, so a parse error keeps its own
    // message.
    if (lap && back != text) lap = fail("it read back different from what was written");
    if (!lap) {
        ::unlink(tmp.c_str());
        return fail("the written lap does not read back: " + lap.message());
    }
    return tmp;
}

// Puts the temporary file in place without replacing anything: EEXIST means taken.
int place_no_replace(const fs::path& tmp, const fs::path& target) {
    // link fails with EEXIST when the target exists, so it never replaces a file. On success the
    // temporary name is removed, leaving only the target.
    if (::link(tmp.c_str(), target.c_str()) == 0) {
        ::unlink(tmp.c_str());
        return 0;
    }
    int e = errno;
    if (e == EEXIST) return e;
    // Some file systems have no hard links; a no-replace rename does the same job there.
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    return errno;
}

fs::path numbered(const fs::path& folder, const std::string& stem, int n) {
    return folder / (n == 1 ? fmt::format("{}.json", stem) : fmt::format("{}-{}.json", stem, n));
}

}  // namespace

std::string safe(std::string_view text) {
    std::string out;
    bool replaced = false;
    for (std::size_t i = 0; i < text.size();) {
        // A multi-byte character is consumed whole, so it produces at most one underscore.
        std::size_t n = char_length(text, i);
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (n == 1 && kept(c)) {
            out.push_back(static_cast<char>(c));
            replaced = false;
        } else if (!replaced) {
            out.push_back('_');
            replaced = true;
        }
        i += n;
    }
    auto edge = [](char c) { return c == '.' || c == '_'; };
    auto b = std::find_if_not(out.begin(), out.end(), edge);
    auto e = std::find_if_not(out.rbegin(), out.rend(), edge).base();
    // b < e fails when every character was trimmed. For example, "ab cd/é" becomes "ab_cd_" and
    // then "ab_cd", while "..." ends up as "unknown".
    std::string trimmed = b < e ? std::string(b, e) : std::string();
    return trimmed.empty() ? "unknown" : trimmed;
}

// For a lap time of 83456 ms: minutes is 1, seconds is (83456 - 60000) / 1000 = 23 and millis is
// 456, giving "1-23-456".
std::string stem(const analyzer::LapData& lap, std::chrono::system_clock::time_point when) {
    std::int64_t t = lap.lap_time_ms;
    std::int64_t minutes = t / 60000;
    std::int64_t seconds = (t - minutes * 60000) / 1000;
    std::int64_t millis = t % 1000;
    std::time_t tt = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&tt, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return fmt::format("{}_{}_{}-{:02}-{:03}_{}", safe(lap.car_model), safe(lap.track_name), minutes,
                       seconds, millis, stamp);
}

Result<fs::path> LapStore::save(const analyzer::LapData& lap, std::chrono::system_clock::time_point when,
                                const SaveOptions& options) const {
    auto text = json::checked_dump_pretty(lap.to_json());
    if (!text) return fail("could not serialise the lap: " + text.message());
    std::string base = stem(lap, when);
    int n = 1;
    while (n <= LAST_NUMBER && exists_at(numbered(folder_, base, n))) ++n;
    fs::path target = numbered(folder_, base, std::min(n, LAST_NUMBER));
    if (n > LAST_NUMBER) return fail(write_error(target, "every name up to -999 is taken"));

    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return fail(write_error(target, ec.message()));
    // The text is written and verified once; only the link is retried under each later number.
    auto tmp = write_temporary(folder_, base, *text);
    if (!tmp) return fail(write_error(target, tmp.message()));
    // The name may be taken between the search and the write: move on to the next free one.
    for (; n <= LAST_NUMBER; ++n) {
        target = numbered(folder_, base, n);
        if (options.before_place) options.before_place(target);
        int e = place_no_replace(*tmp, target);
        if (e == 0) return target;
        if (e != EEXIST) {
            ::unlink(tmp->c_str());
            return fail(write_error(target, std::strerror(e)));
        }
    }
    ::unlink(tmp->c_str());
    return fail(write_error(target, "every name up to -999 is taken"));
}

std::vector<SavedLap> LapStore::list() const {
    struct Entry {
        SavedLap lap;
        fs::file_time_type::rep time;
    };
    std::vector<Entry> found;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const auto& entry = *it;
        std::string name = entry.path().filename().string();
        auto dot = name.rfind('.');
        // Requires a .json ending after a non-empty name, so ".json" alone and the .tmp files from
        // save are skipped.
        if (dot == std::string::npos || dot == 0 || name.substr(dot + 1) != "json") continue;
        std::error_code sec;
        // is_regular_file follows symlinks, so the is_symlink test is what drops links to files.
        if (!entry.is_regular_file(sec) || entry.is_symlink(sec)) continue;
        if (!valid_utf8(name)) continue;
        struct stat st {};
        std::int64_t ns = 0;
        if (::lstat(entry.path().c_str(), &st) == 0)
            ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        found.push_back({SavedLap{name, entry.path()}, ns});
    }
    std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
        if (a.time != b.time) return a.time > b.time;
        return a.lap.name < b.lap.name;
    });
    std::vector<SavedLap> out;
    for (auto& e : found) out.push_back(std::move(e.lap));
    return out;
}

}  // namespace ac_core::laps
