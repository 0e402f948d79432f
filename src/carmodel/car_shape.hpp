#pragma once
// The driven car's outline: from the cache while its model is unchanged, else derived from the
// car's kn5 files and cached.
#include <filesystem>
#include <optional>
#include <string_view>

#include "src/carmodel/shape.hpp"

namespace kerbwright::carmodel {

inline constexpr std::uintmax_t largest_file = 4u * 1024u * 1024u;
inline constexpr std::size_t detailed_vertices = 2000;

// `dir` is the program's directory, which holds the cache folder car_shapes.
std::optional<shape::CarShape> car_shape(std::string_view car_id,
                                         const std::filesystem::path& car_folder,
                                         const std::filesystem::path& dir);

}  // namespace kerbwright::carmodel
