/*
 * Builds the car catalogue by listing content/cars under the install root and reading each
 * folder's ui/ui_car.json, found case-insensitively, into a CarSpecs. The JSON is parsed leniently
 * after control characters are replaced, and a folder without a readable file or parsable document
 * is left out. Absent or non-string fields keep the CarSpecs defaults, and the numeric power and
 * weight are extracted from the text fields.
 */
#include "core/games/catalogue.hpp"

#include <system_error>

#include "core/games/assetto_corsa/content.hpp"
#include "core/games/assetto_corsa/paths.hpp"
#include "core/json/lenient.hpp"

namespace ac_core::games::catalogue {

namespace fs = std::filesystem;
namespace content = assetto_corsa::content;

namespace {

// The string under `key` when `v` is an object holding one.
std::optional<std::string> string_at(const json::Value& v, const char* key) {
    // A number under the key also counts as absent, so a numeric "bhp", for example, keeps the
    // default text.
    if (!v.is_object()) return std::nullopt;
    auto it = v.find(key);
    if (it == v.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::int32_t> year_of(const json::Value& v) {
    if (!v.is_object()) return std::nullopt;
    auto it = v.find("year");
    if (it == v.end()) return std::nullopt;
    std::int64_t y = 0;
    // Signed integers are taken as they are, and unsigned ones only up to INT64_MAX; a float or
    // string year gives nothing.
    if (it->is_number_integer() && !it->is_number_unsigned()) {
        y = it->get<std::int64_t>();
    } else if (it->is_number_unsigned()) {
        auto u = it->get<std::uint64_t>();
        if (u > std::uint64_t(INT64_MAX)) return std::nullopt;
        y = std::int64_t(u);
    } else {
        return std::nullopt;
    }
    // A value outside the 32-bit range keeps only its low 32 bits, read as signed; 2019 stays
    // 2019.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(y));
}

std::optional<CarSpecs> entry(const fs::path& car_folder) {
    auto ui = content::find_case_insensitive(car_folder, "ui");
    if (!ui) return std::nullopt;
    auto file = content::find_case_insensitive(*ui, "ui_car.json");
    if (!file) return std::nullopt;
    auto text = content::read_utf8(*file);
    if (!text) return std::nullopt;
    // Raw tabs and line breaks inside strings are common in these files; they become spaces
    // rather than losing the car.
    auto doc = json::parse_lenient(content::replace_controls(*text));
    if (!doc) return std::nullopt;
    const json::Value& v = *doc;

    CarSpecs car;
    // The id is the folder's own name, which find later compares byte for byte.
    car.id = content::path_text(car_folder.filename());
    if (auto s = string_at(v, "name")) car.name = *s;
    if (auto s = string_at(v, "brand")) car.brand = *s;
    if (auto s = string_at(v, "description")) car.description = *s;
    if (auto s = string_at(v, "class")) car.class_ = *s;
    if (v.is_object()) {
        if (auto specs = v.find("specs"); specs != v.end()) {
            if (auto s = string_at(*specs, "bhp")) car.bhp = *s;
            if (auto s = string_at(*specs, "torque")) car.torque = *s;
            if (auto s = string_at(*specs, "weight")) car.weight = *s;
        }
    }
    car.year = year_of(v);
    // When the text holds no number, power falls back to 100 and weight to 1000 kg.
    car.power = content::extract_number(car.bhp).value_or(100.0f);
    car.weight_kg = content::extract_number(car.weight).value_or(1000.0f);
    car.ideal_pressures = assetto_corsa::car_data::ideal_pressures(car_folder);
    car.adjustables = assetto_corsa::car_data::adjustables(car_folder);
    return car;
}

}  // namespace

std::vector<CarSpecs> read(const fs::path& install_root) {
    std::vector<CarSpecs> list;
    const fs::path cars = install_root / "content" / "cars";
    std::error_code ec;
    // A missing cars folder, or one whose status cannot be read, gives an empty list.
    if (auto st = fs::status(cars, ec); ec || st.type() == fs::file_type::not_found) return list;
    fs::directory_iterator it(cars, ec), end;
    // An error while listing ends the loop but keeps the cars read so far.
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code te;
        // Links are not followed: a link to a car folder is not a car here.
        if (!it->is_directory(te) || it->is_symlink(te)) continue;
        if (auto car = entry(it->path())) list.push_back(std::move(*car));
    }
    return list;
}

std::vector<CarSpecs> build(const std::optional<fs::path>& configured,
                            const std::vector<fs::path>& libraries) {
    auto root = assetto_corsa::paths::ac_install_root(configured, libraries);
    return root ? read(*root) : std::vector<CarSpecs>{};
}

std::vector<CarSpecs> build(const std::optional<fs::path>& configured) {
    auto root = assetto_corsa::paths::ac_install_root(configured);
    return root ? read(*root) : std::vector<CarSpecs>{};
}

const CarSpecs* find(const std::vector<CarSpecs>& list, std::string_view id) {
    for (const auto& c : list)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace ac_core::games::catalogue
