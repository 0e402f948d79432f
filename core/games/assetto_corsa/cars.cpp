/*
 * Gathers what the content folder says about one car. That covers the name, brand, class, tags,
 * specs and the torque and power curves from ui/ui_car.json, plus the badge image path and a
 * footprint taken from the car's model outline. read_car drives the work and fills a CarData that
 * stays partly empty when a step fails.
 */
#include <algorithm>
#include <map>
#include <system_error>

#include "core/games/assetto_corsa/content.hpp"
#include "core/games/assetto_corsa/tracks.hpp"
#include "core/json/lenient.hpp"

namespace ac_core::games::assetto_corsa::tracks {

namespace fs = std::filesystem;

namespace {

std::string string_of(const json::Value& obj, const char* key) {
    auto it = obj.find(key);
    // A missing key, or a value of another type, gives an empty string rather than a failure.
    return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A specs member's value as text; nothing for null, arrays and objects.
std::optional<std::string> spec_text(const json::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // dump() writes the number's JSON form, so 300 becomes "300".
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

void fill(track::CarData& car, const json::Value& doc) {
    // A document that is not an object leaves every field as it was.
    if (!doc.is_object()) return;
    car.name = string_of(doc, "name");
    car.brand = string_of(doc, "brand");
    car.class_ = string_of(doc, "class");
    if (auto tags = doc.find("tags"); tags != doc.end() && tags->is_array())
        for (const auto& t : *tags)
            if (t.is_string()) car.tags.push_back(t.get<std::string>());
    if (auto specs = doc.find("specs"); specs != doc.end() && specs->is_object()) {
        // Names in ascending byte order, as the object map keeps them.
        std::map<std::string, std::string> sorted;
        for (auto it = specs->begin(); it != specs->end(); ++it)
            if (auto text = spec_text(it.value())) sorted[it.key()] = std::move(*text);
        car.specs.assign(sorted.begin(), sorted.end());
    }
    if (auto c = doc.find("torqueCurve"); c != doc.end()) car.torque_curve = content::pairs_of(*c);
    if (auto c = doc.find("powerCurve"); c != doc.end()) car.power_curve = content::pairs_of(*c);
}

}  // namespace

std::optional<track::Footprint> footprint(const fs::path& car_folder) {
    auto outline = kn5::outline::of_car(car_folder);
    if (!outline) return std::nullopt;
    track::Footprint f;
    // The library walks the left edge first; the footprint starts on the right.
    f.outline.assign(outline->points.rbegin(), outline->points.rend());
    f.wheels = outline->wheels;
    f.length_m = outline->length;
    f.width_m = outline->width;
    f.height_m = outline->height;
    return f;
}

track::CarData read_car(const fs::path& root, std::string_view car) {
    track::CarData data;
    if (!content::plain_component(car)) return data;
    const fs::path folder = root / "content" / "cars" / car;
    const fs::path ui = folder / "ui";
    // The footprint is taken before the JSON is read, so it survives a missing or unparsable
    // ui_car.json.
    data.footprint = footprint(folder);

    auto text = content::read_utf8(ui / "ui_car.json");
    if (!text) return data;
    // Control bytes are turned into spaces before parsing, so raw ones inside the file's strings
    // reach the parser as spaces.
    auto doc = json::parse_lenient(content::replace_controls(*text));
    if (!doc) return data;
    fill(data, *doc);
    std::error_code ec;
    // Set only for a regular file, and an error from the check counts as absent; this line is
    // reached only after the JSON parsed.
    if (fs::is_regular_file(ui / "badge.png", ec)) data.badge = ui / "badge.png";
    return data;
}

}  // namespace ac_core::games::assetto_corsa::tracks
