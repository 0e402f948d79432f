/*
 * Reads and writes the on-disk cache of derived car shapes. Each car has one compact JSON file
 * under dir/car_shapes, named by file_name. The file holds an Entry: the cache format number, the
 * model file's path, its size and modification time, and the shape. read trusts an entry only when
 * the format matches and a fresh stat of the named model file gives the same size and whole
 * seconds; any failure along the way counts as a miss. The anonymous helpers convert the shape
 * types to and from JSON values.
 */
#include "src/carmodel/cache.hpp"

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "core/games/assetto_corsa/content.hpp"

namespace kerbwright::carmodel::cache {

namespace fs = std::filesystem;
namespace json = ac_core::json;
using ac_core::Result;
using shape::CarShape;
using shape::Plan;
using shape::Ring;
using shape::Wheel;

namespace {

// A plan point is stored as the two-element array [x, z], the form decode_plan reads back.
json::Value plan_value(Plan p) { return json::Value::array({json::f32(p.x), json::f32(p.z)}); }

json::Value ring_value(const Ring& ring) {
    json::Value out = json::Value::array();
    for (Plan p : ring) out.push_back(plan_value(p));
    return out;
}

// An absent wheel measure is written as JSON null.
json::Value optional_f32(const std::optional<float>& v) {
    return v ? json::f32(*v) : json::Value(nullptr);
}

std::optional<std::string> decode_plan(const json::Value& v, Plan& out) {
    std::array<float, 2> a{};
    if (auto e = json::decode(v, a)) return e;
    out = {a[0], a[1]};
    return std::nullopt;
}

std::optional<std::string> decode_ring(const json::Value& v, Ring& out) {
    if (!v.is_array()) return json::invalid_type(v, "a sequence");
    // Cleared first, so the result never mixes with earlier contents; on failure it keeps only the
    // points decoded before the bad item.
    out.clear();
    for (const auto& item : v) {
        Plan p;
        if (auto e = decode_plan(item, p)) return e;
        out.push_back(p);
    }
    return std::nullopt;
}

Result<Wheel> wheel_from(const json::Value& v) {
    json::Record r(v, "struct Wheel", {"at", "radius_m", "width_m"});
    Wheel w;
    if (const json::Value* at = r.find("at")) {
        if (auto e = decode_plan(*at, w.at)) r.fail(*e);
    } else {
        r.fail("missing field `at`");
    }
    r.optional("radius_m", w.radius_m);
    r.optional("width_m", w.width_m);
    if (auto e = r.finish()) return *e;
    return w;
}

Result<CarShape> shape_from(const json::Value& v) {
    json::Record r(v, "struct CarShape",
                   {"outline", "sections", "length_m", "width_m", "height_m", "wheels", "source"});
    CarShape s;
    if (const json::Value* o = r.find("outline")) {
        if (auto e = decode_ring(*o, s.outline)) r.fail(*e);
    } else {
        r.fail("missing field `outline`");
    }
    // Sections are read only while no earlier field has failed. A ring that fails to decode is
    // still appended, but the failure is recorded on the Record.
    if (const json::Value* secs = r.ok() ? r.find("sections") : nullptr) {
        if (!secs->is_array()) r.fail(json::invalid_type(*secs, "a sequence"));
        else
            for (const auto& sec : *secs) {
                Ring ring;
                if (auto e = decode_ring(sec, ring)) r.fail(*e);
                s.sections.push_back(std::move(ring));
            }
    }
    r.required("length_m", s.length_m);
    r.required("width_m", s.width_m);
    r.required("height_m", s.height_m);
    // An absent or null `wheels` means no wheels. Otherwise it must be an array of exactly four
    // wheel objects, in the order shape_value writes them.
    if (const json::Value* w = r.ok() ? r.find("wheels") : nullptr; w && !w->is_null()) {
        if (!w->is_array() || w->size() != 4) {
            r.fail(w->is_array() ? fmt::format("invalid length {}, expected an array of length 4",
                                               w->size())
                                 : json::invalid_type(*w, "an array of length 4"));
        } else {
            std::array<Wheel, 4> wheels{};
            // Stops at the first wheel that fails to decode.
            for (std::size_t i = 0; i < 4 && r.ok(); ++i) {
                auto one = wheel_from((*w)[i]);
                if (one) wheels[i] = *one;
                else r.fail(one.message());
            }
            s.wheels = wheels;
        }
    }
    r.required("source", s.source);
    if (auto e = r.finish()) return *e;
    return s;
}

// Writes the same field names that shape_from and wheel_from read, so an entry written here can be
// read back by Entry::from_json.
json::Value shape_value(const CarShape& s) {
    json::Value sections = json::Value::array();
    for (const auto& sec : s.sections) sections.push_back(ring_value(sec));
    json::Value wheels(nullptr);
    if (s.wheels) {
        wheels = json::Value::array();
        for (const Wheel& w : *s.wheels)
            wheels.push_back(json::Object()
                                 .add_value("at", plan_value(w.at))
                                 .add_value("radius_m", optional_f32(w.radius_m))
                                 .add_value("width_m", optional_f32(w.width_m))
                                 .take());
    }
    return json::Object()
        .add_value("outline", ring_value(s.outline))
        .add_value("sections", std::move(sections))
        .add_f32("length_m", s.length_m)
        .add_f32("width_m", s.width_m)
        .add_f32("height_m", s.height_m)
        .add_value("wheels", std::move(wheels))
        .add("source", s.source)
        .take();
}

// 32-bit FNV-1a over the raw bytes of the identifier: start from the offset basis, then for each
// byte xor it in and multiply by the FNV prime, wrapping mod 2^32.
std::uint32_t fnv1a32(std::string_view s) {
    std::uint32_t h = 0x811C9DC5u;
    for (unsigned char c : s) h = (h ^ c) * 0x01000193u;
    return h;
}

}  // namespace

Result<Entry> Entry::from_json(const json::Value& v) {
    json::Record r(v, "struct Entry", {"format", "file", "bytes", "modified", "shape"});
    Entry e;
    r.required("format", e.format);
    r.required("file", e.file);
    r.required("bytes", e.bytes);
    r.required("modified", e.modified);
    // The shape is decoded only when all four scalar fields have been read.
    if (r.ok()) {
        if (const json::Value* s = r.find("shape")) {
            auto shape = shape_from(*s);
            if (shape) e.shape = std::move(*shape);
            else r.fail(shape.message());
        } else {
            r.fail("missing field `shape`");
        }
    }
    if (auto err = r.finish()) return *err;
    return e;
}

json::Value Entry::to_json() const {
    return json::Object()
        .add("format", format)
        .add("file", file)
        .add("bytes", bytes)
        .add("modified", modified)
        .add_value("shape", shape_value(shape))
        .take();
}

// Example: "ks-car" becomes "ks_car", and "caré" becomes "car_", because the two bytes of "é" give
// a single "_".
std::string tidy(std::string_view car_id) {
    std::string out;
    // Per character, so a multi-byte character is one "_".
    for (std::size_t i = 0; i < car_id.size(); ++i) {
        auto c = static_cast<unsigned char>(car_id[i]);
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (keep) {
            out += char(c);
            continue;
        }
        out += '_';
        // Only a UTF-8 lead byte (0xC0 and above) swallows the continuation bytes that follow it.
        // A stray continuation byte, or any other non-alphanumeric byte, becomes its own "_".
        if (c >= 0xC0)
            while (i + 1 < car_id.size() && (static_cast<unsigned char>(car_id[i + 1]) & 0xC0) == 0x80)
                ++i;
    }
    return out;
}

std::string file_name(std::string_view car_id) {
    // "a.b" and "a-b" both tidy to "a_b", but the eight hex digits of the hash keep their names
    // apart unless the hashes collide.
    return fmt::format("{}-{:08x}.json", tidy(car_id), fnv1a32(car_id));
}

std::optional<Stamp> stamp(const fs::path& path) {
    struct stat st {};
    // A failed stat, or a time before 1970, gives no stamp. read treats that as a miss, and write
    // as nothing to store.
    if (::stat(path.c_str(), &st) != 0 || st.st_mtim.tv_sec < 0) return std::nullopt;
    return Stamp{static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_mtim.tv_sec)};
}

std::optional<CarShape> read(const fs::path& dir, std::string_view car_id) {
    auto text = ac_core::games::assetto_corsa::content::read_utf8(dir / "car_shapes" / file_name(car_id));
    if (!text) return std::nullopt;
    auto doc = json::parse(*text);
    if (!doc) return std::nullopt;
    auto entry = Entry::from_json(*doc);
    // An entry written with another format number is ignored, so raising `format` makes every
    // existing file a miss.
    if (!entry || entry->format != format) return std::nullopt;
    auto now = stamp(fs::path(entry->file));
    // Checks the stored model path rather than one rebuilt from car_id. The entry goes stale when
    // that file changes size or whole-second mtime, or can no longer be stat'ed.
    if (!now || *now != Stamp{entry->bytes, entry->modified}) return std::nullopt;
    return std::move(entry->shape);
}

void write(const fs::path& dir, std::string_view car_id, const fs::path& kn5_file,
           const CarShape& shape) {
    // Without a stamp for the model file nothing is written, since read could never validate the
    // entry.
    auto s = stamp(kn5_file);
    if (!s) return;
    Entry e{format, ac_core::games::assetto_corsa::content::path_text(kn5_file), s->bytes,
            s->modified, shape};
    std::error_code ec;
    // Any failure here is dropped without notice; a later read simply misses.
    fs::create_directories(dir / "car_shapes", ec);
    if (ec) return;
    // trunc replaces any older entry for the same car.
    std::ofstream out(dir / "car_shapes" / file_name(car_id), std::ios::binary | std::ios::trunc);
    out << json::dump_compact(e.to_json());
}

}  // namespace kerbwright::carmodel::cache
