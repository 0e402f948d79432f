#pragma once
// Every user setting of the program, kept in config.json in the program directory. The file is
// shared with a terminal front end, so keys this program does not act on are still kept.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/strict.hpp"
#include "core/keys.hpp"
#include "core/lan.hpp"
#include "core/language.hpp"
#include "core/theme.hpp"
#include "core/util/result.hpp"

namespace ac_core::config {

enum class PressureUnit { Psi, Bar, Kpa };
enum class TempUnit { Celsius, Fahrenheit };

// Stored values are psi and °C; the units only choose how they are shown.
double pressure_in(PressureUnit unit, double psi);
double temperature_in(TempUnit unit, double celsius);
std::string_view unit_label(PressureUnit unit);  // "psi", "bar", "kPa"
std::string_view unit_label(TempUnit unit);      // "°C", "°F"

// Alert windows: pressures in psi, temperatures in °C, wear as per cent of tread left.
struct AlertsConfig {
    float tyre_pressure_min = 26.0f;
    float tyre_pressure_max = 28.5f;
    float tyre_temp_min = 70.0f;
    float tyre_temp_max = 105.0f;
    float brake_temp_max = 800.0f;
    float fuel_warning_laps = 3.0f;
    float wear_warning = 96.0f;
    float wear_critical = 85.0f;
    bool ffb_advice = true;

    static Result<AlertsConfig> from_json(const json::Value& v);
    json::Value to_json() const;
    friend bool operator==(const AlertsConfig&, const AlertsConfig&) = default;
};

// What the in-game panel shows, and where the computed frame is sent and received.
struct OverlayConfig {
    bool show_telemetry = true;
    bool show_engineer = true;
    bool show_session = true;
    bool show_timing = true;
    bool show_fuel = true;
    std::uint8_t engineer_lines = 4;
    std::uint8_t debrief_lines = 8;
    bool startup_card = true;
    bool onboarding_done = false;
    std::string broadcast_to;
    bool broadcast_enabled = true;
    float broadcast_hz = 10.0f;
    std::string broadcast_name;
    std::string receive_from;
    bool receive_enabled = true;

    static Result<OverlayConfig> from_json(const json::Value& v);
    json::Value to_json() const;
    friend bool operator==(const OverlayConfig&, const OverlayConfig&) = default;
};

struct LanConfig {
    lan::Mode mode = lan::Mode::Off;
    float share_hz = 30.0f;
    bool only_on_track = false;
    float quiet_after_s = 3.0f;
    bool announce = true;

    static Result<LanConfig> from_json(const json::Value& v);
    json::Value to_json() const;
    friend bool operator==(const LanConfig&, const LanConfig&) = default;
};

struct AppConfig {
    static constexpr std::uint32_t kCurrentVersion = 2;

    std::uint32_t config_version = kCurrentVersion;
    Language language = Language::English;
    std::uint64_t update_rate = 16;  // milliseconds between two readings
    std::uint64_t history_size = 300;
    bool auto_save = true;
    std::string last_run_version = "0.0.0";
    PressureUnit pressure_unit = PressureUnit::Psi;
    TempUnit temp_unit = TempUnit::Celsius;
    std::uint32_t shift_point_offset = 200;  // rpm
    float fuel_safety_margin = 1.0f;
    float target_tyre_pressure = 27.5f;  // psi
    float target_hot_pressure_front = 27.5f;
    float target_hot_pressure_rear = 27.0f;
    bool show_ghost_delta = true;
    bool review_banner_hidden = false;
    AlertsConfig alerts;
    KeyBindings keys;
    OverlayConfig overlay;
    LanConfig lan;
    std::filesystem::path data_path = "./data";
    std::filesystem::path ac_install_path;
    std::filesystem::path ac_documents_path;
    std::string game;

    static AppConfig defaults() { return {}; }

    // Reads config.json in `dir` (the program directory by default), repairs it and writes it
    // back when the repair changed a value. A missing file becomes the defaults, written at once;
    // a broken one is kept as config.json.bak and replaced by the defaults. On an error the
    // caller uses `defaults()`.
    static Result<AppConfig> load();
    static Result<AppConfig> load(const std::filesystem::path& dir);

    // Replaces config.json in `dir` as a whole.
    Status save() const;
    Status save(const std::filesystem::path& dir) const;

    // The record as the file states it, without repair. A missing `data_path` reads as
    // `data_path_default`; a missing `config_version` as 1 and `last_run_version` as "".
    static Result<AppConfig> from_json(const json::Value& v,
                                       const std::filesystem::path& data_path_default);
    // Fails when a path or text is not valid UTF-8.
    Result<json::Value> to_json() const;

    // Migrates old versions, pulls values into their limits and puts reversed windows in order.
    void clean();

    friend bool operator==(const AppConfig&, const AppConfig&) = default;
};

// Where the program directory is found. The default reads the real environment and the
// password database; tests pass their own.
struct HostEnv {
    std::function<std::optional<std::string>(std::string_view name)> var;
    std::function<std::optional<std::string>()> passwd_home;

    static HostEnv real();
};

// $XDG_CONFIG_HOME/kerbwright (when absolute) or $HOME/.config/kerbwright; "./data" without a
// home. Worked out afresh on every call; creates nothing.
std::filesystem::path app_dir();
std::filesystem::path app_dir(const HostEnv& env);

// config.json and its set-aside copy in a program directory.
std::filesystem::path config_file(const std::filesystem::path& dir);
std::filesystem::path backup_file(const std::filesystem::path& dir);

}  // namespace ac_core::config

template <>
struct ac_core::json::EnumNames<ac_core::config::PressureUnit> {
    static constexpr std::array names{"Psi", "Bar", "Kpa"};
};
template <>
struct ac_core::json::EnumNames<ac_core::config::TempUnit> {
    static constexpr std::array names{"Celsius", "Fahrenheit"};
};
