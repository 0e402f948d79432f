/*
 * Reads and writes the logbook's notes file and answers questions about a newest-first list of
 * sessions. Notes go to and from JSON; save raises WRITTEN before writing, and kept() compares
 * that counter with the value its thread-local cache was read at, so every thread reads the file
 * again after any save. The session helpers compare car and track names with ASCII case folded,
 * and moved and trend_points treat higher indices as older sessions.
 */
#include "src/modules/logbook/logbook.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>

#include "core/json/strict.hpp"
#include "core/util/unicode.hpp"

namespace kerbwright::logbook {
namespace {

namespace fs = std::filesystem;
namespace json = ac_core::json;

// Only A–Z change; every other byte, UTF-8 bytes included, passes through unchanged.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One per thread: `at` is the WRITTEN value the notes were read at, and `loaded` stays false until
// the first read.
struct Cache {
    bool loaded = false;
    std::uint64_t at = 0;
    fs::path file;
    Notes notes;
};

}  // namespace

ac_core::Result<Notes> Notes::parse(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return v.error();
    json::Record rec(*v, "struct Notes", {"against"});
    if (auto e = rec.finish()) return *e;
    Notes n;
    const json::Value* map = rec.find("against");
    // A file without "against" gives empty notes.
    if (!map) return n;
    if (!map->is_object()) return ac_core::fail(json::invalid_type(*map, "a map"));
    // Every value must decode as a string; the first that does not fails the whole parse.
    for (const auto& [k, v] : map->items()) {
        std::string note;
        if (auto e = json::decode(v, note)) return ac_core::fail(*e);
        n.against[k] = std::move(note);
    }
    return n;
}

std::string Notes::to_text() const {
    json::Value map = json::Value::object();
    for (const auto& [k, v] : against) map[k] = v;
    return json::dump_pretty(json::Object().add_value("against", std::move(map)).take());
}

ac_core::Status Notes::save(const Notes& notes, const fs::path& file) {
    // Raised before writing, so readers reload even when the write below fails.
    WRITTEN.fetch_add(1);
    std::string bytes = notes.to_text();
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return ac_core::fail(ec.message());
    // logbook.json is written first as logbook.writing beside it; the rename replaces the real
    // file only after a complete write, so a failed write leaves the old file intact.
    fs::path writing = file;
    writing.replace_extension("writing");
    {
        std::ofstream out(writing, std::ios::binary | std::ios::trunc);
        if (!out) return ac_core::fail(fmt::format("cannot write {}", writing.filename().string()));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) return ac_core::fail(fmt::format("cannot write {}", writing.filename().string()));
    }
    fs::rename(writing, file, ec);
    if (ec) {
        // The temporary file is removed so a failed rename leaves nothing behind.
        fs::remove(writing, ec);
        return ac_core::fail(fmt::format("cannot replace {}", file.filename().string()));
    }
    return {};
}

fs::path file(const fs::path& program_dir) {
    // An empty program directory gives the relative path "logbook.json".
    if (program_dir.empty()) return "logbook.json";
    return program_dir / "logbook.json";
}

Notes load(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::stringstream s;
    s << in.rdbuf();
    auto n = Notes::parse(s.str());
    // Unparsable text yields empty notes, the same as a missing file.
    return n ? std::move(n).value() : Notes{};
}

const Notes& kept(const fs::path& file) {
    thread_local Cache cache;
    std::uint64_t now = WRITTEN.load();
    // Read again when never read, when WRITTEN has moved, or when a different path is asked for.
    if (!cache.loaded || cache.at != now || cache.file != file) {
        cache.notes = load(file);
        cache.at = now;
        cache.file = file;
        cache.loaded = true;
    }
    return cache.notes;
}

std::string key_of(const fs::path& folder, std::string_view started) {
    fs::path name = folder.filename();
    // For "a/b/" the filename is empty, so the parent's name "b" is used.
    if (name.empty() && folder.has_parent_path()) name = folder.parent_path().filename();
    if (name.empty()) return std::string(started);
    return ac_core::unicode::replace_invalid(name.string());
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::vector<const Session*> in_the_car(std::span<const Session> sessions, std::string_view car,
                                       std::string_view track) {
    std::vector<const Session*> out;
    for (const Session& s : sessions)
        if (car.empty() || (same_name(s.car, car) && same_name(s.track, track))) out.push_back(&s);
    return out;
}

std::optional<float> moved(std::span<const Session> sessions, std::size_t row) {
    if (row >= sessions.size()) return std::nullopt;
    const Session& me = sessions[row];
    // The first later match is the nearest older session in the same car and track, and only it is
    // compared: best 90500 ms against 91000 ms gives -0.5.
    for (std::size_t i = row + 1; i < sessions.size(); ++i) {
        const Session& before = sessions[i];
        if (!same_name(before.car, me.car) || !same_name(before.track, me.track)) continue;
        if (me.best_ms <= 0 || before.best_ms <= 0) return std::nullopt;
        float delta = static_cast<float>(me.best_ms - before.best_ms) / 1000.0f;
        // A difference under a millisecond counts as no movement.
        if (std::fabs(delta) < 0.001f) return std::nullopt;
        return delta;
    }
    return std::nullopt;
}

std::string moved_text(float seconds) { return fmt::format("{:+.3f}", seconds); }

std::vector<float> trend_points(std::span<const Session> sessions, std::string_view car, std::string_view track) {
    std::vector<float> out;
    if (car.empty()) return out;
    auto mine = in_the_car(sessions, car, track);
    // Walked backwards so the points come out oldest first.
    for (auto it = mine.rbegin(); it != mine.rend(); ++it)
        if ((*it)->best_ms > 0) out.push_back(static_cast<float>((*it)->best_ms) / 1000.0f);
    return out;
}

std::string trend_summary(std::span<const float> points) {
    if (points.empty()) return {};
    auto [lo, hi] = std::minmax_element(points.begin(), points.end());
    // Splits the quickest lap into minutes and seconds: 83.456 gives m = 1 and "1:23.456"; the
    // last figure is the spread from quickest to slowest.
    float m = std::floor(*lo / 60.0f);
    return fmt::format("{} evenings · quickest {}:{:06.3f} · {:.3f} s between the best and the worst of them",
                       points.size(), static_cast<std::int64_t>(m), *lo - m * 60.0f, *hi - *lo);
}

}  // namespace kerbwright::logbook
