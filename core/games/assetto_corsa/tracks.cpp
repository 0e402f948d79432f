/*
 * Turns a track folder's files into a TrackData. parse_ini splits INI text into sections of
 * upper-cased keys with raw values, and read feeds the map, sections and DRS zone files through
 * it, along with the binary AI line through ai_line. Every file is optional: a missing, unreadable
 * or malformed one leaves its part of the result empty. A layout's own copy of a file wins over
 * the track folder's copy.
 */
#include "core/games/assetto_corsa/tracks.hpp"

#include <cstdint>
#include <cstring>
#include <system_error>

#include "core/games/assetto_corsa/content.hpp"
#include "kn5/reader.hpp"
#include "kn5/text.hpp"

namespace ac_core::games::assetto_corsa::tracks {

namespace fs = std::filesystem;
using content::parse_number;
using content::trim;

namespace {

// Keys are stored upper case, so callers must pass upper-case keys; a value that parse_number
// rejects counts as absent.
std::optional<float> number_of(const IniSection& s, std::string_view key) {
    const std::string* v = s.value(key);
    return v ? parse_number(*v) : std::nullopt;
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

const std::string* IniSection::value(std::string_view key) const {
    for (const auto& [k, v] : pairs)
        if (k == key) return &v;
    return nullptr;
}

const IniSection* Ini::section(std::string_view name) const {
    for (const auto& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

// Text before any section, lines without '=' and everything after a ';' (even inside a value) are
// dropped, and text that is not UTF-8 yields no sections at all. For example, "  [ Parameters ] ;
// x" opens section "Parameters", and a following "width = 20" adds ("WIDTH", "20").
Ini parse_ini(std::string_view text) {
    Ini doc;
    if (!kn5::text::valid_utf8(text)) return doc;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Strips a Windows line ending before the ';' cut and the trim.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            // Section names keep their case, so lookups such as "PARAMETERS" must match the file
            // exactly.
            doc.sections.push_back({std::string(trim(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || doc.sections.empty()) continue;
        doc.sections.back().pairs.emplace_back(content::upper(trim(line.substr(0, eq))),
                                               std::string(trim(line.substr(eq + 1))));
    }
    return doc;
}

Ini ini(const fs::path& path) {
    auto text = content::read_file(path);
    return text ? parse_ini(*text) : Ini{};
}

std::vector<track::LinePoint> ai_line(std::string_view bytes) {
    std::vector<track::LinePoint> line;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    auto i32 = [&](std::size_t at) {
        std::uint32_t u;
        std::memcpy(&u, b + at, 4);  // the game writes little-endian, as this host reads
        return static_cast<std::int32_t>(u);
    };
    // The file must hold the 16-byte header, and its first word must be 7. i32 reads without
    // bounds checks, so these size tests come first.
    if (bytes.size() < 16 || i32(0) != 7) return line;
    std::int32_t n = i32(4);
    // The product is taken in 64 bits so a huge count cannot wrap. For example, 3 points need 16 +
    // 60 = 76 bytes, and each 20-byte point gives four floats while its last four bytes are
    // skipped.
    if (n <= 0 || bytes.size() < 16 + 20 * std::uint64_t(n)) return line;
    line.reserve(std::size_t(n));
    for (std::int32_t i = 0; i < n; ++i) {
        const auto* p = b + 16 + 20 * std::size_t(i);
        line.push_back({kn5::reader::f32_at(p), kn5::reader::f32_at(p + 4),
                        kn5::reader::f32_at(p + 8), kn5::reader::f32_at(p + 12)});
    }
    return line;
}

// Returns an empty TrackData, with no folder, when a name is not a plain path component or the
// track folder is missing.
track::TrackData read(const fs::path& root, std::string_view track, std::string_view layout) {
    track::TrackData data;
    // Names from the game's pages become path components; anything else is no track.
    if (!content::plain_component(track) || (!layout.empty() && !content::plain_component(layout)))
        return data;
    std::error_code ec;
    const fs::path folder = root / "content" / "tracks" / track;
    if (!fs::is_directory(folder, ec)) return data;
    data.folder = content::path_text(folder);

    // Tries folder/layout/rel first, then folder/rel; filesystem errors count as absent files.
    auto lookup = [&](const fs::path& rel) -> std::optional<fs::path> {
        std::error_code fe;
        if (!layout.empty() && fs::is_regular_file(folder / layout / rel, fe))
            return folder / layout / rel;
        if (fs::is_regular_file(folder / rel, fe)) return folder / rel;
        return std::nullopt;
    };

    data.map_image = lookup("map.png");

    if (auto path = lookup(fs::path("data") / "map.ini")) {
        Ini doc = ini(*path);
        if (const IniSection* p = doc.section("PARAMETERS")) {
            auto w = number_of(*p, "WIDTH"), h = number_of(*p, "HEIGHT");
            auto x = number_of(*p, "X_OFFSET"), z = number_of(*p, "Z_OFFSET");
            // The map needs all four of WIDTH, HEIGHT, X_OFFSET and Z_OFFSET; MARGIN defaults to 0
            // and SCALE_FACTOR to 1.
            if (w && h && x && z)
                data.map = track::MapParams{*w, *h, number_of(*p, "MARGIN").value_or(0.0f),
                                            number_of(*p, "SCALE_FACTOR").value_or(1.0f), *x, *z};
        }
    }

    if (auto path = lookup(fs::path("data") / "sections.ini")) {
        for (const auto& s : ini(*path).sections) {
            // Only headers starting exactly with "SECTION" count, since names keep their case; a
            // section missing TEXT, IN or OUT is skipped.
            if (!starts_with(s.name, "SECTION")) continue;
            const std::string* name = s.value("TEXT");
            auto in = number_of(s, "IN"), out = number_of(s, "OUT");
            if (name && in && out) data.sections.push_back({*name, *in, *out});
        }
    }

    if (auto path = lookup(fs::path("data") / "drs_zones.ini")) {
        for (const auto& s : ini(*path).sections) {
            if (!starts_with(s.name, "ZONE")) continue;
            auto d = number_of(s, "DETECTION"), a = number_of(s, "START"), e = number_of(s, "END");
            if (d && a && e) data.drs_zones.push_back({*d, *a, *e});
        }
    }

    // An unreadable AI file, or one that does not qualify, leaves the line empty.
    if (auto path = lookup(fs::path("ai") / "fast_lane.ai"))
        if (auto bytes = content::read_file(*path)) data.line = ai_line(*bytes);
    return data;
}

}  // namespace ac_core::games::assetto_corsa::tracks
