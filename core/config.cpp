/*
 * Converts the settings between their JSON form and the config structs, and repairs values read
 * from a file. Each from_json starts from the struct's defaults, reads each listed key only when
 * present, and returns the error that finish reports. Each to_json writes every field back under
 * the same key. clean then migrates records older than kCurrentVersion, pulls numbers into fixed
 * limits and orders reversed windows. Its rules for NaN and infinity differ by key. Paths pass
 * through text and must be valid UTF-8 on the way out.
 */
#include "core/config.hpp"
#include "core/util/unicode.hpp"

#include <cmath>

namespace ac_core::config {
namespace {

namespace fs = std::filesystem;

// A missing path keeps its fallback; a present one must be a string.
void read_path(json::Record& r, std::string_view key, fs::path& out) {
    // Seeding the text with the fallback keeps the fallback when the key is absent. The result is
    // assigned only while the record reports no error, so a wrong type leaves `out` unchanged.
    std::string text = out.native();
    r.optional(key, text);
    if (r.ok()) out = fs::path(std::move(text));
}

std::optional<Error> add_path(json::Object& o, std::string_view key, const fs::path& p) {
    // The JSON text must be UTF-8, so a path whose native bytes are not valid UTF-8 is refused
    // rather than written.
    if (!unicode::valid_utf8(p.native())) return fail("path contains invalid UTF-8 characters");
    o.add(key, p.native());
    return std::nullopt;
}

float clamped(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// NaN has no nearer limit, so it takes the key's default; an infinity is pulled to its limit.
float pulled_into(float v, float lo, float hi, float fallback) {
    // With limits 50 to 100 and default 96: 40 gives 50, +infinity gives 100, and NaN gives 96.
    return std::isnan(v) ? fallback : clamped(v, lo, hi);
}

// An infinite (or NaN) value takes the key's default; any other is pulled into the window.
float finite_pulled_into(float v, float lo, float hi, float fallback) {
    // With limits 15 to 45 and default 27.5: 60 gives 45, and both +infinity and NaN give 27.5.
    return std::isfinite(v) ? clamped(v, lo, hi) : fallback;
}

// Keys without limits still must not hold a value the writer would store as null.
float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

template <class T>
T clamped_int(T v, T lo, T hi) {
    // Used for the integer keys, which have no NaN or infinity to handle.
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

double pressure_in(PressureUnit unit, double psi) {
    switch (unit) {
        // 27.5 psi is shown as about 1.896 bar or 189.6 kPa.
        case PressureUnit::Bar: return psi * 0.0689476;
        case PressureUnit::Kpa: return psi * 6.89476;
        // Psi breaks out of the switch so that the value is returned unchanged after it.
        case PressureUnit::Psi: break;
    }
    return psi;
}

double temperature_in(TempUnit unit, double celsius) {
    // 100 °C is shown as 212 °F; Celsius passes the value through.
    return unit == TempUnit::Fahrenheit ? celsius * 1.8 + 32.0 : celsius;
}

std::string_view unit_label(PressureUnit unit) {
    switch (unit) {
        case PressureUnit::Bar: return "bar";
        case PressureUnit::Kpa: return "kPa";
        case PressureUnit::Psi: break;
    }
    return "psi";
}

std::string_view unit_label(TempUnit unit) { return unit == TempUnit::Fahrenheit ? "°F" : "°C"; }

Result<AlertsConfig> AlertsConfig::from_json(const json::Value& v) {
    // The names given here are the keys the record reads. Any value that fails to read is reported
    // by finish.
    json::Record r(v, "struct AlertsConfig",
                   {"tyre_pressure_min", "tyre_pressure_max", "tyre_temp_min", "tyre_temp_max",
                    "brake_temp_max", "fuel_warning_laps", "wear_warning", "wear_critical",
                    "ffb_advice"});
    // Fields start at their defaults, so a file that omits a key keeps the default for it.
    AlertsConfig a;
    r.optional("tyre_pressure_min", a.tyre_pressure_min);
    r.optional("tyre_pressure_max", a.tyre_pressure_max);
    r.optional("tyre_temp_min", a.tyre_temp_min);
    r.optional("tyre_temp_max", a.tyre_temp_max);
    r.optional("brake_temp_max", a.brake_temp_max);
    r.optional("fuel_warning_laps", a.fuel_warning_laps);
    r.optional("wear_warning", a.wear_warning);
    r.optional("wear_critical", a.wear_critical);
    r.optional("ffb_advice", a.ffb_advice);
    if (auto e = r.finish()) return *e;
    return a;
}

json::Value AlertsConfig::to_json() const {
    json::Object o;
    // Each float goes through add_f32, and the two bools go through add.
    o.add_f32("tyre_pressure_min", tyre_pressure_min)
        .add_f32("tyre_pressure_max", tyre_pressure_max)
        .add_f32("tyre_temp_min", tyre_temp_min)
        .add_f32("tyre_temp_max", tyre_temp_max)
        .add_f32("brake_temp_max", brake_temp_max)
        .add_f32("fuel_warning_laps", fuel_warning_laps)
        .add_f32("wear_warning", wear_warning)
        .add_f32("wear_critical", wear_critical)
        .add("ffb_advice", ffb_advice);
    return o.take();
}

Result<OverlayConfig> OverlayConfig::from_json(const json::Value& v) {
    json::Record r(v, "struct OverlayConfig",
                   {"show_telemetry", "show_engineer", "show_session", "show_timing", "show_fuel",
                    "engineer_lines", "debrief_lines", "startup_card", "onboarding_done",
                    "broadcast_to", "broadcast_enabled", "broadcast_hz", "broadcast_name",
                    "receive_from", "receive_enabled"});
    OverlayConfig c;
    r.optional("show_telemetry", c.show_telemetry);
    r.optional("show_engineer", c.show_engineer);
    r.optional("show_session", c.show_session);
    r.optional("show_timing", c.show_timing);
    r.optional("show_fuel", c.show_fuel);
    r.optional("engineer_lines", c.engineer_lines);
    r.optional("debrief_lines", c.debrief_lines);
    r.optional("startup_card", c.startup_card);
    r.optional("onboarding_done", c.onboarding_done);
    r.optional("broadcast_to", c.broadcast_to);
    r.optional("broadcast_enabled", c.broadcast_enabled);
    r.optional("broadcast_hz", c.broadcast_hz);
    r.optional("broadcast_name", c.broadcast_name);
    r.optional("receive_from", c.receive_from);
    r.optional("receive_enabled", c.receive_enabled);
    if (auto e = r.finish()) return *e;
    return c;
}

json::Value OverlayConfig::to_json() const {
    json::Object o;
    o.add("show_telemetry", show_telemetry)
        .add("show_engineer", show_engineer)
        .add("show_session", show_session)
        .add("show_timing", show_timing)
        .add("show_fuel", show_fuel)
        .add("engineer_lines", engineer_lines)
        .add("debrief_lines", debrief_lines)
        .add("startup_card", startup_card)
        .add("onboarding_done", onboarding_done)
        .add("broadcast_to", broadcast_to)
        .add("broadcast_enabled", broadcast_enabled)
        .add_f32("broadcast_hz", broadcast_hz)
        .add("broadcast_name", broadcast_name)
        .add("receive_from", receive_from)
        .add("receive_enabled", receive_enabled);
    return o.take();
}

Result<LanConfig> LanConfig::from_json(const json::Value& v) {
    json::Record r(v, "struct LanConfig",
                   {"mode", "share_hz", "only_on_track", "quiet_after_s", "announce"});
    LanConfig c;
    r.optional("mode", c.mode);
    r.optional("share_hz", c.share_hz);
    r.optional("only_on_track", c.only_on_track);
    r.optional("quiet_after_s", c.quiet_after_s);
    r.optional("announce", c.announce);
    if (auto e = r.finish()) return *e;
    return c;
}

json::Value LanConfig::to_json() const {
    json::Object o;
    // Enums are written by name through json::enum_value, which draws on the EnumNames tables.
    o.add_value("mode", json::enum_value(mode))
        .add_f32("share_hz", share_hz)
        .add("only_on_track", only_on_track)
        .add_f32("quiet_after_s", quiet_after_s)
        .add("announce", announce);
    return o.take();
}

Result<AppConfig> AppConfig::from_json(const json::Value& v, const fs::path& data_path_default) {
    json::Record r(v, "struct AppConfig",
                   {"config_version", "language", "update_rate", "history_size", "auto_save",
                    "last_run_version", "pressure_unit", "temp_unit", "shift_point_offset",
                    "fuel_safety_margin", "target_tyre_pressure", "target_hot_pressure_front",
                    "target_hot_pressure_rear", "show_ghost_delta", "review_banner_hidden",
                    "alerts", "keys", "overlay", "lan", "data_path", "ac_install_path",
                    "ac_documents_path", "game"});
    AppConfig c;
    // A file that predates the version key is version 1 and never ran a known version.
    c.config_version = 1;
    c.last_run_version.clear();
    // Missing paths keep what the caller passes, not the "./data" default of the struct.
    c.data_path = data_path_default;
    r.optional("config_version", c.config_version);
    r.optional("language", c.language);
    r.optional("update_rate", c.update_rate);
    r.optional("history_size", c.history_size);
    r.optional("auto_save", c.auto_save);
    r.optional("last_run_version", c.last_run_version);
    r.optional("pressure_unit", c.pressure_unit);
    r.optional("temp_unit", c.temp_unit);
    r.optional("shift_point_offset", c.shift_point_offset);
    r.optional("fuel_safety_margin", c.fuel_safety_margin);
    r.optional("target_tyre_pressure", c.target_tyre_pressure);
    r.optional("target_hot_pressure_front", c.target_hot_pressure_front);
    r.optional("target_hot_pressure_rear", c.target_hot_pressure_rear);
    r.optional("show_ghost_delta", c.show_ghost_delta);
    r.optional("review_banner_hidden", c.review_banner_hidden);
    r.optional("alerts", c.alerts);
    r.optional("keys", c.keys);
    r.optional("overlay", c.overlay);
    r.optional("lan", c.lan);
    // Paths go through read_path so that they are read as text and then turned into paths.
    read_path(r, "data_path", c.data_path);
    read_path(r, "ac_install_path", c.ac_install_path);
    read_path(r, "ac_documents_path", c.ac_documents_path);
    r.optional("game", c.game);
    // finish returns the first error the reads collected, and the partly filled record is dropped.
    if (auto e = r.finish()) return *e;
    return c;
}

Result<json::Value> AppConfig::to_json() const {
    json::Object o;
    o.add("config_version", config_version)
        .add_value("language", json::enum_value(language))
        .add("update_rate", update_rate)
        .add("history_size", history_size)
        .add("auto_save", auto_save)
        .add("last_run_version", last_run_version)
        .add_value("pressure_unit", json::enum_value(pressure_unit))
        .add_value("temp_unit", json::enum_value(temp_unit))
        .add("shift_point_offset", shift_point_offset)
        .add_f32("fuel_safety_margin", fuel_safety_margin)
        .add_f32("target_tyre_pressure", target_tyre_pressure)
        .add_f32("target_hot_pressure_front", target_hot_pressure_front)
        .add_f32("target_hot_pressure_rear", target_hot_pressure_rear)
        .add("show_ghost_delta", show_ghost_delta)
        .add("review_banner_hidden", review_banner_hidden)
        .add_value("alerts", alerts.to_json())
        .add_value("keys", keys.to_json())
        .add_value("overlay", overlay.to_json())
        .add_value("lan", lan.to_json());
    // Paths are added last, after the other keys, because each one can fail. A failure discards
    // the object and returns the error.
    if (auto e = add_path(o, "data_path", data_path)) return *e;
    if (auto e = add_path(o, "ac_install_path", ac_install_path)) return *e;
    if (auto e = add_path(o, "ac_documents_path", ac_documents_path)) return *e;
    o.add("game", game);
    return o.take();
}

void AppConfig::clean() {
    // Fresh default instances supply the fallback for each key that is repaired below.
    const AlertsConfig da;
    const OverlayConfig dov;
    const LanConfig dl;
    const AppConfig d;
    auto& a = alerts;
    // Only records older than the current version have zero or negative pressure windows replaced
    // by the defaults. In a current record, such values are pulled up to 15 below instead.
    if (config_version < kCurrentVersion) {
        if (a.tyre_pressure_min <= 0.0f) a.tyre_pressure_min = da.tyre_pressure_min;
        if (a.tyre_pressure_max <= 0.0f) a.tyre_pressure_max = da.tyre_pressure_max;
    }
    // The version is raised to the current one before the limits are applied, so a record is
    // migrated once.
    config_version = kCurrentVersion;
    // For example, an update_rate of 2 becomes 5 and one of 5000 becomes 1000. A history_size of
    // 10 becomes 50.
    update_rate = clamped_int<std::uint64_t>(update_rate, 5, 1000);
    history_size = clamped_int<std::uint64_t>(history_size, 50, 10000);
    a.wear_warning = pulled_into(a.wear_warning, 50.0f, 100.0f, da.wear_warning);
    fuel_safety_margin = pulled_into(fuel_safety_margin, 0.0f, 10.0f, d.fuel_safety_margin);
    a.brake_temp_max = pulled_into(a.brake_temp_max, 200.0f, 1200.0f, da.brake_temp_max);
    a.fuel_warning_laps = pulled_into(a.fuel_warning_laps, 0.5f, 20.0f, da.fuel_warning_laps);
    // The unsigned offset has no lower limit to enforce; only values above 3000 rpm are cut.
    if (shift_point_offset > 3000) shift_point_offset = 3000;

    // Integer limits convert to float here, so 15 and 45 psi bound all three targets.
    target_tyre_pressure = finite_pulled_into(target_tyre_pressure, 15, 45, d.target_tyre_pressure);
    target_hot_pressure_front =
        finite_pulled_into(target_hot_pressure_front, 15, 45, d.target_hot_pressure_front);
    target_hot_pressure_rear =
        finite_pulled_into(target_hot_pressure_rear, 15, 45, d.target_hot_pressure_rear);
    a.tyre_pressure_min = finite_pulled_into(a.tyre_pressure_min, 15, 45, da.tyre_pressure_min);
    a.tyre_pressure_max = finite_pulled_into(a.tyre_pressure_max, 15, 45, da.tyre_pressure_max);
    a.tyre_temp_min = finite_pulled_into(a.tyre_temp_min, 0, 200, da.tyre_temp_min);
    a.tyre_temp_max = finite_pulled_into(a.tyre_temp_max, 0, 200, da.tyre_temp_max);
    // Swapping runs after clamping, so a window read as min 30 and max 20 becomes 20 to 30.
    if (a.tyre_pressure_min > a.tyre_pressure_max) std::swap(a.tyre_pressure_min, a.tyre_pressure_max);
    if (a.tyre_temp_min > a.tyre_temp_max) std::swap(a.tyre_temp_min, a.tyre_temp_max);

    // These keys have no window. They are only kept finite, so that to_json never has a value it
    // would write as null.
    a.wear_critical = finite_or(a.wear_critical, da.wear_critical);
    overlay.broadcast_hz = finite_or(overlay.broadcast_hz, dov.broadcast_hz);
    lan.share_hz = finite_or(lan.share_hz, dl.share_hz);
    lan.quiet_after_s = finite_or(lan.quiet_after_s, dl.quiet_after_s);
}

// Both names are fixed inside the program directory, and the backup sits next to the file it
// copies.
fs::path config_file(const fs::path& dir) { return dir / "config.json"; }
fs::path backup_file(const fs::path& dir) { return dir / "config.json.bak"; }

}  // namespace ac_core::config
