/*
 * Gives the driven car's shape. A valid cache entry wins. Otherwise the car folder's kn5 models
 * are tried in the order models_by_size returns them, and each one is parsed and reduced to a
 * CarShape. The first plausible shape that has wheels and at least detailed_vertices vertices is
 * cached and returned at once. Failing that, the first plausible shape seen is cached and
 * returned; with none, the result is nothing.
 */
#include "src/carmodel/car_shape.hpp"

#include <system_error>

#include "core/games/assetto_corsa/content.hpp"
#include "kn5/model.hpp"
#include "src/carmodel/cache.hpp"
#include "src/carmodel/model.hpp"

namespace kerbwright::carmodel {

namespace fs = std::filesystem;

std::optional<shape::CarShape> car_shape(std::string_view car_id, const fs::path& car_folder,
                                         const fs::path& dir) {
    if (auto cached = cache::read(dir, car_id)) return cached;
    std::optional<std::pair<shape::CarShape, fs::path>> candidate;
    for (const auto& path : model::models_by_size(car_folder)) {
        std::error_code ec;
        auto size = fs::file_size(path, ec);
        // Breaks rather than skips, so no file after the first one over largest_file is tried. A
        // file whose size cannot be read is still parsed.
        if (!ec && size > largest_file) break;
        auto bytes = kn5::model::read_file(path);
        if (!bytes) continue;
        auto m = model::parse(*bytes);
        if (!m) continue;
        std::size_t vertices = 0;
        for (const auto& mesh : m->meshes) vertices += mesh.points.size();
        auto s = shape::shape(*m, ac_core::games::assetto_corsa::content::path_text(path.filename()));
        if (!s.plausible()) continue;
        if (s.wheels && vertices >= detailed_vertices) {
            cache::write(dir, car_id, path, s);
            return s;
        }
        // Only the earliest plausible fallback is kept; later ones never replace it.
        if (!candidate) candidate.emplace(std::move(s), path);
    }
    if (!candidate) return std::nullopt;
    cache::write(dir, car_id, candidate->second, candidate->first);
    return std::move(candidate->first);
}

}  // namespace kerbwright::carmodel
