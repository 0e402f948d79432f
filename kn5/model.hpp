#pragma once
// The model library's view of a kn5 file: each mesh's vertex positions as stored and each
// transform node's own translation, in file order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kn5/reader.hpp"

namespace kn5::model {

struct Point {
    float x = 0, y = 0, z = 0;
};

struct Mesh {
    std::string name;
    std::vector<Point> points;
};

struct Marker {
    std::string name;
    float x = 0, y = 0, z = 0;
};

struct Model {
    std::vector<Mesh> meshes;
    std::vector<Marker> markers;

    // First marker whose name equals `name` with ASCII letter case ignored.
    std::optional<Point> marker(std::string_view name) const;
};

inline constexpr std::uint32_t transform_kind = 1;
inline constexpr std::uint32_t mesh_kind = 2;
inline constexpr std::uint32_t skinned_kind = 3;
// Up-front room for a mesh's points, whatever its count claims.
inline constexpr std::uint64_t reserve_cap = 65536;

// Checks the magic and the version (5 or 6) and moves past the header; gives the version.
reader::Result<std::uint32_t> header(reader::Reader& r);
// Moves past the texture table; counts and blob lengths above `limit` fail.
reader::Status skip_textures(reader::Reader& r, std::uint64_t limit = reader::no_limit);
// Moves past the material table; counts and texts above `limit` fail.
reader::Status skip_materials(reader::Reader& r, std::uint64_t limit = reader::no_limit);
// Reads the node tree from the read position, appending to `model`.
reader::Status node(reader::Reader& r, Model& model);

// Header, textures, materials and node tree; a failure anywhere gives no model.
reader::Result<Model> parse(std::span<const std::uint8_t> bytes);

// The whole file, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_file(const std::filesystem::path& path);

// The folder's kn5 files in reading order: other models before "collider.kn5", smaller first.
// `any_case` also takes an extension written in another letter case.
std::vector<std::filesystem::path> models_by_size(const std::filesystem::path& folder,
                                                  bool any_case = false);

}  // namespace kn5::model

namespace kn5 {
using model::models_by_size;
}
