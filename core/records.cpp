/*
 * Keeps the driver's best lap per car|track|config key in a map that is stored in records.json,
 * next to a fixed table of reference times keyed the same way. The constructor fills the reference
 * map and then loads the file. `submit` accepts only a strictly faster valid lap and saves at
 * once. `save` writes the whole map atomically; when `load` set `set_aside_`, it first renames the
 * existing file to .bak. `best_for` compares the driver's record with the reference, and each
 * lookup falls back to the key without a layout.
 */
#include "core/records.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/atomic_file.hpp"
#include "core/config.hpp"

namespace ac_core::records {
namespace {

namespace fs = std::filesystem;

// An empty config marks an entry without a named layout, matching the fallback key that `best_for`
// tries.
struct WorldRecord {
    const char* car;
    const char* track;
    const char* config;
    std::int32_t ms;
};

constexpr WorldRecord WORLD_RECORDS[] = {
    {"mclaren_mp412c_gt3", "spa", "", 136800},
    {"bmw_z4_gt3", "spa", "", 137200},
    {"mercedes_sls_gt3", "spa", "", 137500},
    {"ferrari_488_gt3", "spa", "", 136500},
    {"ks_nissan_gtr_gt3", "spa", "", 137000},
    {"ks_lamborghini_huracan_gt3", "spa", "", 136900},
    {"ks_porsche_911_gt3_r_2016", "spa", "", 136400},
    {"ks_audi_r8_lms_2016", "spa", "", 136600},
    {"mclaren_mp412c_gt3", "monza", "", 107500},
    {"bmw_z4_gt3", "monza", "", 108100},
    {"ks_nissan_gtr_gt3", "monza", "", 107800},
    {"ks_lamborghini_huracan_gt3", "monza", "", 107600},
    {"ks_ferrari_488_gt3", "monza", "", 107400},
    {"mclaren_mp412c_gt3", "imola", "", 102100},
    {"bmw_z4_gt3", "imola", "", 102400},
    {"mercedes_sls_gt3", "imola", "", 102600},
    {"ks_porsche_911_gt3_r_2016", "imola", "", 101800},
    {"mclaren_mp412c_gt3", "ks_nurburgring", "layout_gp", 115200},
    {"bmw_z4_gt3", "ks_nurburgring", "layout_gp", 115500},
    {"ks_audi_r8_lms_2016", "ks_nurburgring", "layout_gp", 114900},
    {"bmw_m3_gt2", "imola", "", 103100},
    {"ferrari_458_gt2", "imola", "", 102500},
    {"p4-5_2011", "imola", "", 103500},
    {"bmw_m3_gt2", "monza", "", 108500},
    {"ferrari_458_gt2", "monza", "", 107800},
    {"bmw_m3_gt2", "spa", "", 138500},
    {"lotus_exos_125_s1", "imola", "", 81500},
    {"lotus_exos_125_s1", "monza", "", 78500},
    {"lotus_exos_125_s1", "spa", "", 108000},
    {"ks_ferrari_f2004", "monza", "", 79500},
    {"ks_ferrari_f2004", "spa", "", 102500},
    {"ks_ferrari_f2004", "imola", "", 73000},
    {"ks_porsche_919_hybrid_2016", "spa", "", 115000},
    {"ks_porsche_919_hybrid_2016", "monza", "", 85000},
    {"ktm_xbow_r", "magione", "", 78800},
    {"ktm_xbow_r", "imola", "", 113500},
    {"bmw_m3_e30", "magione", "", 87100},
    {"bmw_m3_e30", "imola", "", 125000},
    {"ferrari_458", "imola", "", 114500},
    {"ferrari_458", "monza", "", 118200},
    {"ferrari_458", "spa", "", 155000},
    {"ks_mazda_mx5_cup", "imola", "", 122000},
    {"ks_mazda_mx5_cup", "magione", "", 84000},
    {"ks_porsche_911_gt2_rs", "ks_nordschleife", "tourist", 405000},
    {"ks_nissan_gtr", "ks_nordschleife", "tourist", 440000},
    {"bmw_m3_e30", "ks_nordschleife", "tourist", 510000},
    {"bmw_z4_gt3", "ks_nordschleife", "endurance", 495000},
    {"mclaren_mp412c_gt3", "ks_nordschleife", "endurance", 492000},
};

// The shortest lap `submit` accepts, 10,000 ms. `load_file` only requires a positive time, so
// shorter laps already in the file still load.
constexpr std::int32_t MIN_LAP_MS = 10000;

}  // namespace

json::Value TrackRecord::to_json() const {
    return json::Object()
        .add("car_id", car_id)
        .add("track_name", track_name)
        .add("track_config", track_config)
        .add("time_ms", time_ms)
        .add("driver_name", driver_name)
        .add("date", date)
        .add("source", source)
        .take();
}

Result<TrackRecord> TrackRecord::from_json(const json::Value& v) {
    json::Record r(v, "struct TrackRecord",
                   {"car_id", "track_name", "track_config", "time_ms", "driver_name", "date", "source"});
    TrackRecord t;
    r.required("car_id", t.car_id);
    r.required("track_name", t.track_name);
    r.required("track_config", t.track_config);
    r.required("time_ms", t.time_ms);
    r.required("driver_name", t.driver_name);
    r.required("date", t.date);
    r.required("source", t.source);
    if (auto e = r.finish()) return *e;
    return t;
}

// An empty config gives a key ending in '|', for example ("car", "spa", "") gives "car|spa|". This
// is the fallback key `best_for` looks up.
std::string record_key(std::string_view car, std::string_view track, std::string_view config) {
    std::string k;
    k.reserve(car.size() + track.size() + config.size() + 2);
    k.append(car).append("|").append(track).append("|").append(config);
    return k;
}

// The "%Y-%m-%d" text of a four-digit year needs 11 bytes with the terminator, which fits in the
// 16-byte buffer.
std::string today(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

RecordManager::RecordManager() : RecordManager(config::app_dir()) {}

// World records are filled before `load`, so they exist even when the file is missing or broken.
RecordManager::RecordManager(const fs::path& program_dir) : path_(program_dir / "records.json") {
    for (const auto& w : WORLD_RECORDS) world_records_[record_key(w.car, w.track, w.config)] = w.ms;
    load();
}

// A missing file means no records and nothing to keep. Any other stat failure leaves `records_`
// untouched and sets `set_aside_`.
void RecordManager::load() {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            records_.clear();
            set_aside_ = false;
            return;
        }
        set_aside_ = true;
        return;
    }
    // A file that loads only in part also sets `set_aside_`, so the original is kept as .bak
    // before the next save rewrites it without the skipped records.
    set_aside_ = !load_file();
}

// Whether the whole file was taken in; records that read are kept either way.
bool RecordManager::load_file() {
    std::error_code ec;
    auto size = fs::file_size(path_, ec);
    // These early failures return before `records_` is touched.
    if (ec || size > MAX_FILE_BYTES) return false;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    auto doc = json::parse(text);
    if (!doc || !doc->is_array()) return false;
    bool whole = true;
    std::map<std::string, TrackRecord> fresh;
    for (const auto& item : *doc) {
        auto r = TrackRecord::from_json(item);
        if (!r) {
            whole = false;
            continue;
        }
        // Records with a non-positive time or an empty car or track are dropped without marking
        // the load partial. A later duplicate key overwrites an earlier one.
        if (r->time_ms <= 0 || r->car_id.empty() || r->track_name.empty()) continue;
        fresh[record_key(r->car_id, r->track_name, r->track_config)] = std::move(r).value();
    }
    records_ = std::move(fresh);
    return whole;
}

bool RecordManager::submit(const TrackRecord& record) {
    if (record.time_ms < MIN_LAP_MS || record.car_id.empty() || record.track_name.empty()) return false;
    auto key = record_key(record.car_id, record.track_name, record.track_config);
    auto it = records_.find(key);
    // A tie keeps the stored record: 90000 ms against a stored 90000 ms is refused, and nothing is
    // saved.
    if (it != records_.end() && record.time_ms >= it->second.time_ms) return false;
    records_[key] = record;
    // A failed save is not reported, so true means only that the record was accepted in memory.
    save();
    return true;
}

void RecordManager::save() {
    fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return;
    if (set_aside_) {
        fs::path bak = path_;
        bak += ".bak";
        // A missing file is fine here. Any other rename failure aborts the save, so the unreadable
        // file is not overwritten, and `set_aside_` stays set for the next attempt.
        if (::rename(path_.c_str(), bak.c_str()) != 0 && errno != ENOENT) return;
        set_aside_ = false;
    }
    json::Value list = json::Value::array();
    // `records_` is ordered by key, so the file lists records sorted by car|track|config.
    for (const auto& [key, r] : records_) list.push_back(r.to_json());
    (void)atomic_file::write_atomic(path_, json::dump_pretty(list));
}

// The exact key and then the layout-less key are looked up in each map separately. A
// layout-specific own record can therefore be compared with a layout-less reference.
std::optional<TrackRecord> RecordManager::best_for(std::string_view car, std::string_view track,
                                                   std::string_view config) const {
    auto exact = record_key(car, track, config);
    auto plain = record_key(car, track, "");
    // The return type is a pointer to the map's value type, so the same lambda serves both maps.
    auto find_in = [&](const auto& map) -> decltype(&map.begin()->second) {
        if (auto it = map.find(exact); it != map.end()) return &it->second;
        if (auto it = map.find(plain); it != map.end()) return &it->second;
        return nullptr;
    };
    const TrackRecord* mine = find_in(records_);
    const std::int32_t* reference = find_in(world_records_);
    // The driver's record wins only when strictly faster. Otherwise the reference is returned as a
    // new TrackRecord carrying the requested config, even when the time came from the layout-less
    // key.
    if (mine && (!reference || mine->time_ms < *reference)) return *mine;
    if (!reference) return std::nullopt;
    return TrackRecord{std::string(car), std::string(track), std::string(config), *reference,
                       "World Record", "Global DB", "World Record (DB)"};
}

}  // namespace ac_core::records
