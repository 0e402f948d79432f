#pragma once
// Derived car shapes kept on disk, one compact JSON file per car under car_shapes/, stamped with
// the size and modification time of the model file they came from.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/strict.hpp"
#include "src/carmodel/shape.hpp"

namespace kerbwright::carmodel::cache {

inline constexpr std::uint32_t format = 2;

struct Stamp {
    std::uint64_t bytes = 0;
    std::uint64_t modified = 0;  // whole seconds since 1970
    bool operator==(const Stamp&) const = default;
};

struct Entry {
    std::uint32_t format = 0;
    std::string file;
    std::uint64_t bytes = 0, modified = 0;
    shape::CarShape shape;

    static ac_core::Result<Entry> from_json(const ac_core::json::Value& v);
    ac_core::json::Value to_json() const;
};

// ASCII letters and digits kept, everything else "_".
std::string tidy(std::string_view car_id);
// The cache file's name: the tidy form and a short hash of the raw identifier, so that two
// identifiers that tidy alike do not share a file.
std::string file_name(std::string_view car_id);
std::optional<Stamp> stamp(const std::filesystem::path& path);

// The cached shape while the model file it names is unchanged. `dir` is the program's
// directory; the files live in dir/car_shapes.
std::optional<shape::CarShape> read(const std::filesystem::path& dir, std::string_view car_id);
// Stores a new entry; best effort.
void write(const std::filesystem::path& dir, std::string_view car_id,
           const std::filesystem::path& kn5_file, const shape::CarShape& shape);

}  // namespace kerbwright::carmodel::cache
