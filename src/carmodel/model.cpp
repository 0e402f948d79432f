/*
 * Parses a kn5 byte buffer into a Model. parse checks the header and skips textures and materials.
 * nodes then walks the node tree depth-first with an explicit stack, recording each node's
 * upper-cased name and parent, each transform node's origin as a marker, and each mesh's vertices
 * already placed in the model frame. Matrices are row-major with points as row vectors, so a
 * child's frame is its local matrix times its parent's. Every count and text length is read
 * against the reader's limit.
 */
#include "src/carmodel/model.hpp"

#include <algorithm>

#include "core/games/assetto_corsa/content.hpp"
#include "kn5/model.hpp"

namespace kerbwright::carmodel::model {

using reader::Error;
using reader::Failure;
using reader::limit;
using reader::Reader;
using reader::Status;
namespace content = ac_core::games::assetto_corsa::content;

namespace {

constexpr Mat4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// (x, y, z, w) * M, keeping x, y, z.
Vec3 apply(const Mat4& m, float x, float y, float z, float w) {
    return {x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
            x * m[2] + y * m[6] + z * m[10] + w * m[14]};
}

// Row-major product a*b. Because p' = p*M, multiply(local, parent) applies the local transform
// first and the parent's second.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
    return out;
}

// Layout read here: 3 skipped bytes; for skinned meshes a bone list of a name plus 64 bytes each;
// the vertex count; fixed-size vertex records, of which only the first 12 bytes (position) are
// used; u16 indices; then 33 trailing bytes.
Status mesh(Reader& r, std::uint32_t kind, const Mat4& p, Mesh& m) {
    if (auto e = r.skip(3)) return e;
    if (kind == kn5::model::skinned_kind) {
        auto bones = r.count(limit);
        if (!bones) return bones.error();
        for (std::uint32_t b = 0; b < *bones; ++b) {
            if (auto s = r.text(limit); !s) return s.error();
            if (auto e = r.skip(64)) return e;
        }
    }
    auto count = r.count(limit);
    if (!count) return count.error();
    const std::uint64_t stride = kind == kn5::model::skinned_kind ? 76 : 44;
    // The reservation is capped by reserve_cap and by what the remaining bytes could hold, so a
    // huge declared count cannot reserve more than the file can back.
    m.points.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>({*count, kn5::model::reserve_cap, r.remaining() / stride})));
    for (std::uint32_t v = 0; v < *count; ++v) {
        auto rec = r.bytes(stride);
        if (!rec) return rec.error();
        const auto* b = rec->data();
        m.points.push_back(apply(p, reader::f32_at(b), reader::f32_at(b + 4),
                                 reader::f32_at(b + 8), 1.0f));
    }
    auto indices = r.count(limit);
    if (!indices) return indices.error();
    m.triangles.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(*indices / 3, r.remaining() / 6)));
    std::array<std::uint32_t, 3> tri{};
    for (std::uint32_t i = 0; i < *indices; ++i) {
        auto idx = r.u16();
        if (!idx) return idx.error();
        tri[i % 3] = *idx;
        // Indices are taken in threes. A triangle with any index at or past the vertex count is
        // dropped, and a leftover one or two indices at the end form no triangle.
        if (i % 3 == 2 && tri[0] < *count && tri[1] < *count && tri[2] < *count)
            m.triangles.push_back(tri);
    }
    return r.skip(33);
}

}  // namespace

// Follows parent links up from the mesh node, stopping at no_parent or an out-of-range index, then
// reverses the list so the root comes first.
std::vector<std::string_view> Model::names(const Mesh& mesh) const {
    std::vector<std::string_view> out;
    for (std::uint32_t n = mesh.node; n != no_parent && n < nodes.size(); n = nodes[n].parent)
        out.push_back(nodes[n].name);
    std::reverse(out.begin(), out.end());
    return out;
}

Status nodes(Reader& r, Model& model) {
    // The stack starts with a pseudo-level that expects one root node with no parent and the
    // identity transform. Each level counts the children still to be read under its node, and is
    // popped once that count reaches zero.
    std::vector<Level> stack{{no_parent, 1, identity}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.pending == 0) {
            stack.pop_back();
            continue;
        }
        --top.pending;
        const Mat4 p = top.transform;
        const std::uint32_t parent = top.node;  // `top` may move once the stack grows

        std::uint64_t at = r.position();
        auto kind = r.u32();
        if (!kind) return kind.error();
        auto name = r.text(limit);
        if (!name) return name.error();
        auto children = r.count(limit);
        if (!children) return children.error();
        if (auto e = r.skip(1)) return e;
        // The kind is checked only after the shared header fields are read; an unknown kind fails
        // with the offset where the node began.
        if (*kind != kn5::model::transform_kind && *kind != kn5::model::mesh_kind &&
            *kind != kn5::model::skinned_kind)
            return Error{Failure::UnknownKind, at, 0, 0, *kind};

        const auto self = static_cast<std::uint32_t>(model.nodes.size());
        model.nodes.push_back({content::upper(*name), parent});
        if (*kind == kn5::model::transform_kind) {
            auto matrix = r.bytes(64);
            if (!matrix) return matrix.error();
            Mat4 local{};
            for (int i = 0; i < 16; ++i) local[i] = reader::f32_at(matrix->data() + 4 * i);
            // The marker is the local translation row (elements 12 to 15) carried through the
            // parent's matrix, which is the node's origin in model space.
            model.markers.push_back(
                {std::move(*name), apply(p, local[12], local[13], local[14], local[15])});
            // Children of a transform get local times parent. Children of a mesh keep the parent's
            // transform, since a mesh node has no matrix of its own.
            if (*children > 0) stack.push_back({self, *children, multiply(local, p)});
        } else {
            Mesh m;
            m.node = self;
            if (auto e = mesh(r, *kind, p, m)) return e;
            model.meshes.push_back(std::move(m));
            if (*children > 0) stack.push_back({self, *children, p});
        }
    }
    return std::nullopt;
}

reader::Result<Model> parse(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    if (auto v = kn5::model::header(r); !v) return v.error();
    if (auto e = kn5::model::skip_textures(r, limit)) return *e;
    if (auto e = kn5::model::skip_materials(r, limit)) return *e;
    Model model;
    if (auto e = nodes(r, model)) return *e;
    return model;
}

std::vector<std::filesystem::path> models_by_size(const std::filesystem::path& folder) {
    return kn5::models_by_size(folder, true);
}

}  // namespace kerbwright::carmodel::model
