/*
 * Picks the time a session is measured against from its car model, track and configuration.
 * choose_reference looks up each store by the full key, then by the key without configuration. It
 * prefers the driver's own record only when that is faster than the built-in one. Otherwise it
 * fills a TrackRecord from the built-in time or from estimate_reference.
 */
#include "src/screens/records/reference.hpp"

#include <array>
#include <initializer_list>
#include <optional>

#include "src/screens/common/numbers.hpp"

namespace kerbwright::screens::records {
namespace {

struct Speed {
    std::initializer_list<std::string_view> fragments;
    float kmh;
};

// Searched in order: a Ferrari GT3 is a GT3, a Porsche Cup car a cup car.
const std::array<Speed, 7> SPEEDS{{
    {{"f1", "formula", "exos", "919"}, 225},
    {{"gt3", "gte"}, 178},
    {{"gt2"}, 175},
    {{"gt4", "cup"}, 158},
    {{"ferrari", "mclaren", "lamborghini", "porsche"}, 155},
    {{"drift", "e30", "jdm"}, 105},
    {{"abarth", "mx5", "mito"}, 95},
}};

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

template <class Map>
auto find_either(const Map& m, const std::string& full, const std::string& short_key) -> const typename Map::mapped_type* {
    // Tries the exact key first, then the key without configuration, and gives null when neither
    // is present.
    if (auto it = m.find(full); it != m.end()) return &it->second;
    if (auto it = m.find(short_key); it != m.end()) return &it->second;
    return nullptr;
}

}  // namespace

std::string session_key(const ac_core::games::reading::Fixed& f) {
    return ac_core::records::record_key(f.car_model, f.track, f.track_config);
}

TrackRecord choose_reference(const RecordManager& store, const ac_core::games::reading::Fixed& f,
                             std::chrono::system_clock::time_point now) {
    std::string full = session_key(f);
    std::string short_key = ac_core::records::record_key(f.car_model, f.track, "");
    const TrackRecord* own = find_either(store.records(), full, short_key);
    const std::int32_t* builtin = find_either(store.world_records(), full, short_key);
    // A tie goes to the built-in time.
    if (own && (!builtin || own->time_ms < *builtin)) return *own;
    TrackRecord r;
    r.car_id = f.car_model;
    r.track_name = f.track;
    r.track_config = f.track_config;
    if (builtin) {
        r.time_ms = *builtin;
        r.driver_name = "World Record";
        r.date = "Global DB";
        r.source = "World Record (DB)";
    } else {
        r.time_ms = estimate_reference(f.car_model, f.track_length_m);
        r.driver_name = "AI Calculation";
        r.date = ac_core::records::today(now);
        r.source = "Physics Est.";
    }
    return r;
}

std::int32_t estimate_reference(std::string_view car_id, float length_m) {
    // A zero length gives a fixed 120 000 ms.
    if (length_m == 0.0f) return 120000;
    std::string id = ascii_lower(car_id);
    float kmh = 120;
    // The first group with any matching fragment wins, so an id holding gt3 takes 178 before the
    // 155 group is reached; with no match the speed stays at 120 km/h.
    for (const Speed& s : SPEEDS) {
        bool hit = false;
        for (std::string_view f : s.fragments) hit = hit || id.find(f) != std::string::npos;
        if (hit) {
            kmh = s.kmh;
            break;
        }
    }
    if (length_m > 6000.0f) kmh *= 1.08f;
    if (length_m < 2500.0f) kmh *= 0.82f;
    // For example, 178 km/h over 5 000 m is 49.44 m/s, about 101.1 s or roughly 101 100 ms. Above
    // 6 000 m the speed rises by 8%, and under 2 500 m it drops by 18%.
    float t = length_m / (kmh / 3.6f) * 1000.0f;
    return saturate_i32(t);
}

}  // namespace kerbwright::screens::records
