/*
 * Reads and writes session folders. `Summary` maps session.json both ways with strict field
 * reading, and `root` places the folders beside the app directory's contents. `safe` makes names
 * usable as file names, and `write_beside` replaces a file through a temporary copy and a rename.
 * `list` reads every folder with a valid session.json, newest first, and `Kept::laps` lists one
 * folder's lap files.
 */
#include "src/sessions.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "core/config.hpp"
#include "core/util/read_file.hpp"
#include "core/util/unicode.hpp"

namespace kerbwright::sessions {

namespace fs = std::filesystem;
namespace json = ac_core::json;

ac_core::Result<Summary> Summary::from_json(const json::Value& v) {
    // Each required field is read in turn; `finish` reports an error when any read failed, so no
    // partly filled `Summary` is ever returned.
    json::Record r(v, "struct Summary", {"started", "car", "track", "laps", "best_ms"},
                   json::Record::Form::ObjectOnly);
    Summary s;
    r.required("started", s.started);
    r.required("car", s.car);
    r.required("track", s.track);
    r.required("laps", s.laps);
    r.required("best_ms", s.best_ms);
    if (auto e = r.finish()) return *e;
    return s;
}

json::Value Summary::to_json() const {
    return json::Object()
        .add("started", started)
        .add("car", car)
        .add("track", track)
        .add("laps", laps)
        .add("best_ms", best_ms)
        .take();
}

// Worked: 83456 ms gives s = 83.456, 1 minute and 23.456 s, so "1:23.456". 5200 ms pads to
// "0:05.200"; very large minute counts are clamped to the int32 maximum.
std::string Summary::best(std::int32_t ms) {
    if (ms <= 0) return "—";
    float s = static_cast<float>(ms) / 1000.0f;
    float minutes = std::floor(s / 60.0f);
    std::int32_t m = std::isnan(minutes) ? 0
                     : minutes >= 2147483647.0f ? std::numeric_limits<std::int32_t>::max()
                                                : static_cast<std::int32_t>(minutes);
    float r = std::fmod(s, 60.0f);
    return fmt::format("{}:{:06.3f}", m, r);
}

fs::path root(const fs::path& app_dir) {
    // The parent of app_dir/saved_laps is app_dir itself; with an empty app_dir that parent is
    // empty, so the relative path "sessions" is used.
    auto parent = (app_dir / "saved_laps").parent_path();
    return parent.empty() ? fs::path("sessions") : parent / "sessions";
}

fs::path root() { return root(ac_core::config::app_dir()); }

std::string safe(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // A dropped character advances by its UTF-8 length, so "é" (two bytes) becomes a single '-',
    // and "Spa 24h!" becomes "Spa 24h-".
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == ' ';
        if (keep) {
            out.push_back(c);
            ++i;
            continue;
        }
        out.push_back('-');
        i += ac_core::unicode::decode_at(text, i).length;
    }
    return out;
}

ac_core::Status write_beside(const fs::path& path, std::string_view bytes) {
    auto temp = path;
    // "lap-007.json" is first written as "lap-007.writing" in the same folder.
    temp.replace_extension("writing");
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) return ac_core::fail_errno();
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // errno is saved before `fclose`, which may change it. A close failure is reported only
        // when the write itself succeeded.
        int e = errno;
        if (std::fclose(f) != 0 && ok) return ac_core::fail_errno();
        if (!ok) return ac_core::fail_errno(e);
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) return ac_core::fail(ec.message());
    return {};
}

std::vector<fs::path> Kept::laps() const {
    std::vector<fs::path> out;
    std::error_code ec;
    fs::directory_iterator it(path, ec), end;
    // Keeps files with a "json" extension other than session.json, skipping names that start with
    // their only dot. Sorting then reversing gives "lap-010…" before "lap-009…", since lap numbers
    // are zero-padded to three digits.
    for (; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        auto dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;
        if (name.substr(dot + 1) != "json" || name == "session.json") continue;
        out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    std::reverse(out.begin(), out.end());
    return out;
}

// Entries that are not folders, or whose session.json is missing, unreadable or malformed, are
// skipped. Sorting compares the `started` strings, and equal ones keep directory order.
std::vector<Kept> list(const fs::path& folder) {
    std::vector<Kept> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (!fs::is_directory(it->path(), sec) || sec) continue;
        auto text = ac_core::read_file_utf8(it->path() / "session.json");
        if (!text) continue;
        auto value = json::parse(*text);
        if (!value) continue;
        auto summary = Summary::from_json(*value);
        if (!summary) continue;
        out.push_back(Kept{std::move(summary).value(), it->path()});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Kept& a, const Kept& b) { return a.summary.started > b.summary.started; });
    return out;
}

std::vector<Kept> list() { return list(root()); }

}  // namespace kerbwright::sessions
