#pragma once
// The application's view of a kn5 file: every vertex and transform node placed in the model's
// world frame, the mesh triangles, and the upper-cased names on each mesh's path.
#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/carmodel/reader.hpp"

namespace kerbwright::carmodel::model {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline constexpr std::uint32_t no_parent = 0xFFFFFFFF;

// One node of the tree: its upper-cased name and its parent's index. Paths are kept as links
// into this list, so a deep tree costs one name per node rather than one per ancestor.
struct Node {
    std::string name;
    std::uint32_t parent = no_parent;
};

struct Mesh {
    std::uint32_t node = no_parent;  // the mesh's own entry in `Model::nodes`
    std::vector<Vec3> points;
    std::vector<std::array<std::uint32_t, 3>> triangles;
};

struct Marker {
    std::string name;  // as stored
    Vec3 at;
};

struct Model {
    std::vector<Node> nodes;  // in file order; a parent always comes before its children
    std::vector<Mesh> meshes;
    std::vector<Marker> markers;

    // The names from the root down to and including the mesh node.
    std::vector<std::string_view> names(const Mesh& mesh) const;
};

using Mat4 = std::array<float, 16>;  // row-major, rows as row vectors: p' = p * M

struct Level {
    std::uint32_t node = no_parent;  // whose children this level holds
    std::uint64_t pending = 0;
    Mat4 transform{};
};

reader::Result<Model> parse(std::span<const std::uint8_t> bytes);
// The node tree from the read position, transforms composed down the tree.
reader::Status nodes(reader::Reader& r, Model& model);
// The folder's kn5 files in reading order, the extension in any letter case.
std::vector<std::filesystem::path> models_by_size(const std::filesystem::path& folder);

}  // namespace kerbwright::carmodel::model
