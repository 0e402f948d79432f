/*
 * Parses a kn5 model held in memory into mesh vertex positions and transform-node translations,
 * and lists a folder's model files in the order to try them. parse drives one Reader through the
 * header, the texture table, the material table and the node tree in that order, each section
 * starting where the previous one ended.
 */
#include "kn5/model.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "kn5/text.hpp"

namespace kn5::model {

using reader::Error;
using reader::Failure;
using reader::Reader;
using reader::Status;

std::optional<Point> Model::marker(std::string_view name) const {
    for (const auto& m : markers)
        if (text::equal_ascii_nocase(m.name, name)) return Point{m.x, m.y, m.z};
    return std::nullopt;
}

// Version 6 files carry four more header bytes, skipped unread, so either version leaves the
// reader at the texture table.
reader::Result<std::uint32_t> header(Reader& r) {
    auto magic = r.bytes(6);
    if (!magic) return magic.error();
    if (std::memcmp(magic->data(), "sc6969", 6) != 0) return Error{Failure::BadHeader, 0, 6, 0, 0};
    auto version = r.u32();
    if (!version) return version;
    if (*version != 5 && *version != 6) return Error{Failure::BadHeader, 6, 4, 0, *version};
    if (*version == 6)
        if (auto e = r.skip(4)) return *e;
    return version;
}

// Both the entry count and each blob length pass through count, so `limit` rejects them before any
// byte is skipped.
Status skip_textures(Reader& r, std::uint64_t limit) {
    auto count = r.count(limit);
    if (!count) return count.error();
    for (std::uint32_t i = 0; i < *count; ++i) {
        if (auto e = r.skip(4)) return e;
        if (auto name = r.text(limit); !name) return name.error();
        auto blob = r.count(limit);
        if (!blob) return blob.error();
        if (auto e = r.skip(*blob)) return e;
    }
    return std::nullopt;
}

// Each material is two texts, six fixed bytes, then counted properties (a name and 40 bytes each)
// and counted slots (text, four bytes, text).
Status skip_materials(Reader& r, std::uint64_t limit) {
    auto count = r.count(limit);
    if (!count) return count.error();
    for (std::uint32_t i = 0; i < *count; ++i) {
        for (int t = 0; t < 2; ++t)
            if (auto s = r.text(limit); !s) return s.error();
        if (auto e = r.skip(1 + 1 + 4)) return e;
        auto properties = r.count(limit);
        if (!properties) return properties.error();
        for (std::uint32_t p = 0; p < *properties; ++p) {
            if (auto s = r.text(limit); !s) return s.error();
            if (auto e = r.skip(40)) return e;
        }
        auto slots = r.count(limit);
        if (!slots) return slots.error();
        for (std::uint32_t k = 0; k < *slots; ++k) {
            if (auto s = r.text(limit); !s) return s.error();
            if (auto e = r.skip(4)) return e;
            if (auto s = r.text(limit); !s) return s.error();
        }
    }
    return std::nullopt;
}

namespace {

// Skinned meshes first carry a bone list and use 76-byte vertex records instead of 44, of which
// only the first three floats are kept. The mesh is appended only once every read has succeeded.
Status mesh(Reader& r, std::uint32_t kind, std::string name, Model& model) {
    if (auto e = r.skip(3)) return e;
    if (kind == skinned_kind) {
        auto bones = r.u32();
        if (!bones) return bones.error();
        for (std::uint32_t b = 0; b < *bones; ++b) {
            if (auto s = r.text(); !s) return s.error();
            if (auto e = r.skip(64)) return e;
        }
    }
    auto count = r.u32();
    if (!count) return count.error();
    const std::uint64_t stride = kind == skinned_kind ? 76 : 44;
    Mesh m{std::move(name), {}};
    // Only as much room as the bytes still there could fill.
    m.points.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>({*count, reserve_cap, r.remaining() / stride})));
    // Example: a claimed count of 4,000,000,000 with 1,000 bytes left and stride 44 reserves only
    // 22 points, and the loop then fails at the 23rd record.
    for (std::uint32_t v = 0; v < *count; ++v) {
        auto rec = r.bytes(stride);
        if (!rec) return rec.error();
        const auto* p = rec->data();
        m.points.push_back({reader::f32_at(p), reader::f32_at(p + 4), reader::f32_at(p + 8)});
    }
    auto indices = r.u32();
    if (!indices) return indices.error();
    // Widened first, so the index count times two cannot overflow.
    if (auto e = r.skip(std::uint64_t(*indices) * 2)) return e;
    if (auto e = r.skip(33)) return e;
    model.meshes.push_back(std::move(m));
    return std::nullopt;
}

}  // namespace

// Walks the tree without recursion: `pending` counts nodes announced but not yet read, starting
// with the root. Each node takes one off and adds its child count, and its children follow it in
// the file, so a root with two leaf children goes 1, 2, 1, 0. Nodes are appended as they are read,
// so on failure `model` keeps the earlier ones.
Status node(Reader& r, Model& model) {
    std::uint64_t pending = 1;
    while (pending != 0) {
        std::uint64_t at = r.position();
        auto kind = r.u32();
        if (!kind) return kind.error();
        auto name = r.text();
        if (!name) return name.error();
        auto children = r.u32();
        if (!children) return children.error();
        if (auto e = r.skip(1)) return e;
        if (*kind == transform_kind) {
            // Bytes 48 to 59 of the matrix, its 13th to 15th floats, become the marker's x, y and
            // z.
            auto matrix = r.bytes(64);
            if (!matrix) return matrix.error();
            const auto* p = matrix->data();
            model.markers.push_back({std::move(*name), reader::f32_at(p + 48),
                                     reader::f32_at(p + 52), reader::f32_at(p + 56)});
        } else if (*kind == mesh_kind || *kind == skinned_kind) {
            if (auto e = mesh(r, *kind, std::move(*name), model)) return e;
        } else {
            return Error{Failure::UnknownKind, at, 0, 0, *kind};
        }
        pending = pending - 1 + *children;
    }
    return std::nullopt;
}

// The Model holds its own strings and floats, so `bytes` need not outlive the call.
reader::Result<Model> parse(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    if (auto v = header(r); !v) return v.error();
    if (auto e = skip_textures(r)) return *e;
    if (auto e = skip_materials(r)) return *e;
    Model model;
    if (auto e = node(r, model)) return *e;
    return model;
}

std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (!ec) out.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    // A short last read sets the fail state yet still reports its bytes through gcount, so they
    // are appended before the loop stops.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        out.insert(out.end(), buf, buf + in.gcount());
        if (!in) break;
    }
    if (in.bad()) return std::nullopt;
    return out;
}

std::vector<std::filesystem::path> models_by_size(const std::filesystem::path& folder,
                                                  bool any_case) {
    namespace fs = std::filesystem;
    struct Found {
        fs::path path;
        bool collider;
        std::uintmax_t size;
    };
    std::vector<Found> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // path::extension() already gives none for ".kn5" and "..".
        std::string ext = p.filename().extension().string();
        bool is_kn5 = any_case ? text::equal_ascii_nocase(ext, ".kn5") : ext == ".kn5";
        std::error_code fe;
        if (!is_kn5 || !fs::is_regular_file(p, fe)) continue;
        auto size = fs::file_size(p, fe);
        // An unknown size becomes the largest value, so the file sorts last in its group.
        if (fe) size = static_cast<std::uintmax_t>(-1);
        found.push_back({p, text::equal_ascii_nocase(p.filename().string(), "collider.kn5"), size});
    }
    // Non-colliders come first, then by size: files of 300 and 100 bytes and a 50-byte
    // collider.kn5 come out 100, 300, collider. Stability keeps equal keys in listing order.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.collider != b.collider) return !a.collider;
        return a.size < b.size;
    });
    std::vector<fs::path> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.path));
    return out;
}

}  // namespace kn5::model
