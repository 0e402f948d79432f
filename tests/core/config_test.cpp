/*
 * Tests AppConfig: its defaults, unit conversion, and loading and saving config.json in the
 * program folder. load reads an object or an array of values in key order, fills missing keys from
 * the defaults, pulls values into their limits, migrates older versions, and writes the file back
 * only when that changed something. A file that does not read as a configuration is copied to
 * config.json.bak and replaced by defaults. A file that cannot be read at all is an error, and
 * nothing is written. save writes floats in shortest form, and a saved record loads back equal
 * without a new write.
 */
#include "core/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/temp_dir.hpp"

namespace ac_core::config {
namespace {

namespace fs = std::filesystem;
using kw_test::read_file;
using kw_test::TempDir;
using kw_test::write_file;

// Written by hand from the file's documented form, not from the writer.
const char* const kDefaultFile = R"({
  "config_version": 2,
  "language": "English",
  "update_rate": 16,
  "history_size": 300,
  "auto_save": true,
  "last_run_version": "0.0.0",
  "pressure_unit": "Psi",
  "temp_unit": "Celsius",
  "shift_point_offset": 200,
  "fuel_safety_margin": 1.0,
  "target_tyre_pressure": 27.5,
  "target_hot_pressure_front": 27.5,
  "target_hot_pressure_rear": 27.0,
  "show_ghost_delta": true,
  "review_banner_hidden": false,
  "alerts": {
    "tyre_pressure_min": 26.0,
    "tyre_pressure_max": 28.5,
    "tyre_temp_min": 70.0,
    "tyre_temp_max": 105.0,
    "brake_temp_max": 800.0,
    "fuel_warning_laps": 3.0,
    "wear_warning": 96.0,
    "wear_critical": 85.0,
    "ffb_advice": true
  },
  "keys": {
    "help": "f1",
    "quit": "esc",
    "screenshot": "ctrl+s",
    "overlay_install": "i",
    "overlay_uninstall": "u",
    "overlay_diagnostics": "c",
    "language": "ctrl+l",
    "next_tab": "tab",
    "prev_tab": "shift+tab",
    "tab_dashboard": "1",
    "tab_telemetry": "2",
    "tab_engineer": "3",
    "tab_setup": "4",
    "tab_analysis": "5",
    "tab_strategy": "6",
    "tab_ffb": "7",
    "tab_settings": "8",
    "tab_guide": "9",
    "tab_lan": "0",
    "analysis_save": "s",
    "analysis_load": "l",
    "analysis_compare": "c",
    "analysis_export": "e",
    "analysis_filter": "f",
    "setup_browser": "b",
    "setup_download": "d",
    "lan_share": "s",
    "lan_watch": "w",
    "lan_pick": "enter",
    "lan_off": "o",
    "lan_announce": "a",
    "lan_type": "e"
  },
  "overlay": {
    "show_telemetry": true,
    "show_engineer": true,
    "show_session": true,
    "show_timing": true,
    "show_fuel": true,
    "engineer_lines": 4,
    "debrief_lines": 8,
    "startup_card": true,
    "onboarding_done": false,
    "broadcast_to": "",
    "broadcast_enabled": true,
    "broadcast_hz": 10.0,
    "broadcast_name": "",
    "receive_from": "",
    "receive_enabled": true
  },
  "lan": {
    "mode": "Off",
    "share_hz": 30.0,
    "only_on_track": false,
    "quiet_after_s": 3.0,
    "announce": true
  },
  "data_path": "./data",
  "ac_install_path": "",
  "ac_documents_path": "",
  "game": ""
})";

// A program directory inside a throwaway home.
class ConfigFile : public ::testing::Test {
public:
    // Each test gets a fresh home; dir is the default program folder inside it.
    TempDir home;
    fs::path dir = home / ".config" / "kerbwright";
    fs::path file = dir / "config.json";
    fs::path bak = dir / "config.json.bak";

    // Creates the folder first, so a case can start from an empty home.
    void put(const std::string& text) {
        fs::create_directories(dir);
        write_file(file, text);
    }
    // A version-2 file holding `members` (a comma-separated list) and nothing else.
    void put_v2(const std::string& members) {
        // put_v2("\"update_rate\": 0") writes {"config_version": 2, "update_rate": 0}, and an
        // empty list writes {"config_version": 2}.
        put("{\"config_version\": 2" + (members.empty() ? "" : ", " + members) + "}");
    }
    // Records a failed load but returns defaults, so the test can go on checking.
    AppConfig load_ok() {
        auto r = AppConfig::load(dir);
        EXPECT_TRUE(r.ok()) << r.message();
        return r.ok() ? *r : AppConfig::defaults();
    }
};

TEST(AppConfigDefaults, hold_the_documented_values) {
    const AppConfig c = AppConfig::defaults();
    EXPECT_EQ(c.config_version, 2u);
    EXPECT_EQ(c.language, Language::English);
    EXPECT_EQ(c.update_rate, 16u);
    EXPECT_EQ(c.history_size, 300u);
    EXPECT_EQ(c.alerts.tyre_pressure_min, 26.0f);
    EXPECT_EQ(c.alerts.tyre_pressure_max, 28.5f);
    EXPECT_EQ(c.alerts.tyre_temp_min, 70.0f);
    EXPECT_EQ(c.alerts.tyre_temp_max, 105.0f);
    EXPECT_EQ(c.keys, KeyBindings::defaults());
    EXPECT_EQ(c.data_path, fs::path("./data"));
}

TEST(DisplayUnits, convert_from_psi_and_celsius) {
    // 27.5 psi is about 1.896 bar and 189.6 kPa, and 105 °C is 105 × 9/5 + 32 = 221 °F.
    EXPECT_NEAR(pressure_in(PressureUnit::Bar, 27.5), 1.896, 0.001);
    EXPECT_NEAR(pressure_in(PressureUnit::Kpa, 27.5), 189.6, 0.05);
    EXPECT_DOUBLE_EQ(pressure_in(PressureUnit::Psi, 27.5), 27.5);
    EXPECT_DOUBLE_EQ(temperature_in(TempUnit::Fahrenheit, 105.0), 221.0);
    EXPECT_DOUBLE_EQ(temperature_in(TempUnit::Celsius, 105.0), 105.0);
    EXPECT_EQ(unit_label(PressureUnit::Kpa), "kPa");
    EXPECT_EQ(unit_label(TempUnit::Fahrenheit), "°F");
}

TEST_F(ConfigFile, missing_file_gives_defaults_and_writes_them_exactly) {
    const AppConfig c = load_ok();
    EXPECT_EQ(c, AppConfig::defaults());
    // The byte-for-byte match with the hand-written text pins key order, two-space indentation,
    // number formatting and the absence of a trailing newline.
    EXPECT_EQ(read_file(file), kDefaultFile);
    EXPECT_FALSE(fs::exists(bak));
}

TEST_F(ConfigFile, default_home_is_used_without_a_folder_argument) {
    const char* old_home = std::getenv("HOME");
    const std::string saved_home = old_home ? old_home : "";
    const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_xdg = old_xdg ? old_xdg : "";
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "xdg").c_str(), 1);
    // With HOME non-empty and an absolute XDG_CONFIG_HOME, load() and save() without a folder use
    // home/xdg/kerbwright.
    auto loaded = AppConfig::load();
    AppConfig changed = AppConfig::defaults();
    changed.game = "assetto_corsa_competizione";
    auto saved = changed.save();
    // Both variables are restored before any assertion, so a failure cannot leave the temporary
    // home in the environment.
    if (old_home) ::setenv("HOME", saved_home.c_str(), 1);
    else ::unsetenv("HOME");
    if (old_xdg) ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");

    ASSERT_TRUE(loaded.ok()) << loaded.message();
    ASSERT_TRUE(saved.ok()) << saved.message();
    const fs::path where = home / "xdg" / "kerbwright" / "config.json";
    EXPECT_NE(read_file(where).find("\"game\": \"assetto_corsa_competizione\""), std::string::npos);
}

// from_json reads {} as version 1, as the next test shows. load then brings it up to version 2 and
// writes the whole record back. last_run_version stays empty rather than "0.0.0", and data_path
// becomes the program folder rather than ./data.
TEST_F(ConfigFile, empty_object_reads_as_version_one_and_is_written_back_whole) {
    put("{}");
    const AppConfig c = load_ok();
    EXPECT_EQ(c.config_version, 2u);
    EXPECT_EQ(c.last_run_version, "");
    EXPECT_EQ(c.data_path, dir);
    AppConfig expected = AppConfig::defaults();
    expected.last_run_version = "";
    expected.data_path = dir;
    EXPECT_EQ(c, expected);
    const std::string written = read_file(file);
    EXPECT_NE(written.find("\"config_version\": 2"), std::string::npos);
    EXPECT_NE(written.find("\"lan_type\": \"e\""), std::string::npos);
    EXPECT_NE(written.find("\"last_run_version\": \"\""), std::string::npos);
}

TEST_F(ConfigFile, empty_object_as_stated_has_the_missing_key_exceptions) {
    auto v = json::parse("{}");
    ASSERT_TRUE(v.ok());
    // These are the missing-key exceptions. A missing version means 1, a missing last_run_version
    // means empty, and a missing data_path means the folder passed in.
    auto c = AppConfig::from_json(*v, "/some/dir");
    ASSERT_TRUE(c.ok()) << c.message();
    EXPECT_EQ(c->config_version, 1u);
    EXPECT_EQ(c->last_run_version, "");
    EXPECT_EQ(c->data_path, fs::path("/some/dir"));
}

struct CleanCase {
    const char* name;
    std::string file;  // members of the object, after the version unless `raw`
    std::function<void(const AppConfig&)> check;
    bool rewritten;
    bool raw = false;
};

TEST_F(ConfigFile, cleaning_pulls_values_into_their_limits) {
    // The limits these cases show: update_rate from 5 to 1000, history_size at least 50,
    // shift_point_offset at most 3000, fuel_safety_margin from 0 to 10, wear_warning at most 100,
    // brake_temp_max at least 200, fuel_warning_laps at least 0.5, and pressures at least 15. A
    // version-1 file turns zero or negative pressures into the defaults 26 and 28.5 instead of
    // clamping them. Reversed windows are swapped. A value beyond f32 takes the key's default,
    // except the fuel margin, which goes to 10. wear_critical has no limit, so that file is left
    // alone.
    const std::vector<CleanCase> cases = {
        {"old version migrates zero pressures",
         R"({"config_version": 1, "alerts": {"tyre_pressure_min": 0, "tyre_pressure_max": -3}})",
         [](const AppConfig& c) {
             EXPECT_EQ(c.alerts.tyre_pressure_min, 26.0f);
             EXPECT_EQ(c.alerts.tyre_pressure_max, 28.5f);
             EXPECT_EQ(c.config_version, 2u);
         },
         true, true},
        {"current version clamps zero pressures",
         R"("alerts": {"tyre_pressure_min": 0, "tyre_pressure_max": -3})",
         [](const AppConfig& c) {
             EXPECT_EQ(c.alerts.tyre_pressure_min, 15.0f);
             EXPECT_EQ(c.alerts.tyre_pressure_max, 15.0f);
         },
         true},
        {"reversed temperature window is swapped",
         R"("alerts": {"tyre_temp_min": 120, "tyre_temp_max": 90})",
         [](const AppConfig& c) {
             EXPECT_EQ(c.alerts.tyre_temp_min, 90.0f);
             EXPECT_EQ(c.alerts.tyre_temp_max, 120.0f);
         },
         true},
        {"reversed pressure window is swapped",
         R"("alerts": {"tyre_pressure_min": 30, "tyre_pressure_max": 27})",
         [](const AppConfig& c) {
             EXPECT_EQ(c.alerts.tyre_pressure_min, 27.0f);
             EXPECT_EQ(c.alerts.tyre_pressure_max, 30.0f);
         },
         true},
        {"update rate too low", R"("update_rate": 0)",
         [](const AppConfig& c) { EXPECT_EQ(c.update_rate, 5u); }, true},
        {"update rate too high", R"("update_rate": 5000)",
         [](const AppConfig& c) { EXPECT_EQ(c.update_rate, 1000u); }, true},
        {"largest u64 update rate", R"("update_rate": 18446744073709551615)",
         [](const AppConfig& c) { EXPECT_EQ(c.update_rate, 1000u); }, true},
        {"history too short", R"("history_size": 20)",
         [](const AppConfig& c) { EXPECT_EQ(c.history_size, 50u); }, true},
        {"shift point too far", R"("shift_point_offset": 9000)",
         [](const AppConfig& c) { EXPECT_EQ(c.shift_point_offset, 3000u); }, true},
        {"largest u32 shift point", R"("shift_point_offset": 4294967295)",
         [](const AppConfig& c) { EXPECT_EQ(c.shift_point_offset, 3000u); }, true},
        {"negative fuel margin", R"("fuel_safety_margin": -2)",
         [](const AppConfig& c) { EXPECT_EQ(c.fuel_safety_margin, 0.0f); }, true},
        {"wear warning above 100", R"("alerts": {"wear_warning": 120})",
         [](const AppConfig& c) { EXPECT_EQ(c.alerts.wear_warning, 100.0f); }, true},
        {"brake ceiling too low", R"("alerts": {"brake_temp_max": 100})",
         [](const AppConfig& c) { EXPECT_EQ(c.alerts.brake_temp_max, 200.0f); }, true},
        {"fuel warning too few laps", R"("alerts": {"fuel_warning_laps": 0.1})",
         [](const AppConfig& c) { EXPECT_EQ(c.alerts.fuel_warning_laps, 0.5f); }, true},
        {"target pressure beyond f32 takes its default", R"("target_tyre_pressure": 1e39)",
         [](const AppConfig& c) { EXPECT_EQ(c.target_tyre_pressure, 27.5f); }, true},
        {"rear target beyond f32 takes its default", R"("target_hot_pressure_rear": -1e39)",
         [](const AppConfig& c) { EXPECT_EQ(c.target_hot_pressure_rear, 27.0f); }, true},
        {"window end beyond f32 takes its default", R"("alerts": {"tyre_temp_max": 1e39})",
         [](const AppConfig& c) { EXPECT_EQ(c.alerts.tyre_temp_max, 105.0f); }, true},
        {"fuel margin beyond f32 goes to its limit", R"("fuel_safety_margin": 1e39)",
         [](const AppConfig& c) { EXPECT_EQ(c.fuel_safety_margin, 10.0f); }, true},
        {"unlimited key beyond f32 takes its default", R"("lan": {"share_hz": 1e39})",
         [](const AppConfig& c) { EXPECT_EQ(c.lan.share_hz, 30.0f); }, true},
        {"critical wear is not clamped", R"("alerts": {"wear_critical": 20})",
         [](const AppConfig& c) { EXPECT_EQ(c.alerts.wear_critical, 20.0f); }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from an empty folder, so one case's file cannot reach the next.
        fs::remove_all(dir);
        if (k.raw) put(k.file);
        else put_v2(k.file);
        const std::string before = read_file(file);
        const AppConfig c = load_ok();
        k.check(c);
        // rewritten is judged by the text. A case that needed no change must leave the bytes as
        // they were.
        EXPECT_EQ(read_file(file) != before, k.rewritten);
        EXPECT_FALSE(fs::exists(bak));
        if (k.rewritten) {
            // What was written back is what a later load returns, without another write.
            const std::string after = read_file(file);
            EXPECT_EQ(load_ok(), c);
            EXPECT_EQ(read_file(file), after);
        }
    }
}

TEST_F(ConfigFile, unparsable_file_is_set_aside_and_replaced_by_defaults) {
    // Each of these sends the file to the backup. Enum names must match exactly, case included.
    // Integers must be whole, non-negative and fit their type (u8 for the line counts, u32 for the
    // shift offset, u64 for the rate). null is refused for sections and numbers. Duplicate keys
    // are refused at any level. An array section may not have more values than the section has
    // keys (lan has five here). The backup must hold the exact original text, even when that text
    // is empty.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"language in lower case", R"({"language": "english"})"},
        {"pressure unit in capitals", R"({"pressure_unit": "PSI"})"},
        {"temperature unit unknown", R"({"temp_unit": "Kelvin"})"},
        {"lan mode in wrong case", R"({"lan": {"mode": "onair"}})"},
        {"engineer lines above u8", R"({"overlay": {"engineer_lines": 300}})"},
        {"debrief lines above u8", R"({"overlay": {"debrief_lines": 256}})"},
        {"trailing comma", R"({"update_rate": 16,})"},
        {"null in place of a section", R"({"alerts": null})"},
        {"null in place of a number", R"({"fuel_safety_margin": null})"},
        {"same key twice in keys", R"({"keys": {"quit": "q", "quit": "x"}})"},
        {"same key twice at the top", R"({"game": "a", "game": "b"})"},
        {"binding that is not a string", R"({"keys": {"help": 1}})"},
        {"negative integer", R"({"update_rate": -1})"},
        {"fractional integer", R"({"history_size": 300.5})"},
        {"u64 overflow", R"({"update_rate": 18446744073709551616})"},
        {"u32 overflow", R"({"shift_point_offset": 4294967296})"},
        {"number beyond f64", R"({"fuel_safety_margin": 1e400})"},
        {"text where a bool is due", R"({"auto_save": "yes"})"},
        {"too many array values", R"({"lan": ["Off", 30.0, false, 3.0, true, 1]})"},
        {"not an object", R"("config")"},
        {"not JSON at all", "config_version = 2"},
        {"empty file", ""},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        put(text);
        const AppConfig c = load_ok();
        EXPECT_EQ(c, AppConfig::defaults());
        EXPECT_EQ(read_file(bak), text);
        EXPECT_EQ(read_file(file), kDefaultFile);
    }
}

TEST_F(ConfigFile, an_older_backup_is_replaced) {
    put("{broken");
    fs::create_directories(dir);
    // An existing backup is overwritten with the newly broken text rather than kept.
    write_file(bak, "older copy");
    load_ok();
    EXPECT_EQ(read_file(bak), "{broken");
}

TEST_F(ConfigFile, broken_file_is_kept_when_the_copy_cannot_be_made) {
    put("{broken");
    // With a folder where the backup must go, the copy fails, so load reports an error and leaves
    // the broken file as it was.
    fs::create_directories(bak);  // a folder in the copy's place
    auto r = AppConfig::load(dir);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(read_file(file), "{broken");
}

TEST_F(ConfigFile, unreadable_file_is_an_error_and_nothing_is_written) {
    struct Case {
        const char* name;
        std::function<void(ConfigFile&)> make;
    };
    const Case cases[] = {
        {"config.json is a folder", [](ConfigFile& f) { fs::create_directories(f.file); }},
        {"bytes that are not UTF-8",
         [](ConfigFile& f) { f.put("{\"game\": \"\xff\xfe\"}"); }},
        {"link that loops",
         [](ConfigFile& f) {
             fs::create_directories(f.dir);
             fs::create_symlink("config.json", f.file);
         }},
    };
    // After each failure the folder must hold only config.json: no backup, no default file and no
    // hidden temporary.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(home.path() / ".config");
        k.make(*this);
        auto r = AppConfig::load(dir);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.ok() ? false : r.message().empty());
        EXPECT_FALSE(fs::exists(bak));
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
        EXPECT_EQ(names, std::vector<std::string>{"config.json"});
    }
}

TEST_F(ConfigFile, program_directory_that_is_a_file_is_an_error) {
    fs::create_directories(dir.parent_path());
    // The program folder path itself is a regular file, and load must leave its content as it was.
    write_file(dir, "not a folder");
    auto r = AppConfig::load(dir);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(read_file(dir), "not a folder");
}

TEST_F(ConfigFile, file_within_limits_is_not_rewritten_whatever_its_layout) {
    // Compact spacing, tabs, unknown keys and extra members all survive, because nothing needed
    // cleaning.
    const std::string text =
        "{\"game\":\"assetto_corsa\",\n\t\"lan\" : {\"announce\":false, \"extra\": [1, 2]},"
        "\"unknown_key\": {\"a\": null},   \"config_version\":2,\"data_path\":\"/d\","
        "\"last_run_version\": \"0.5.1\", \"alerts\": {\"tyre_temp_max\": 99.5}}";
    put(text);
    const AppConfig c = load_ok();
    EXPECT_EQ(read_file(file), text);
    EXPECT_EQ(c.game, "assetto_corsa");
    EXPECT_FALSE(c.lan.announce);
    EXPECT_EQ(c.alerts.tyre_temp_max, 99.5f);
    EXPECT_EQ(c.alerts.tyre_temp_min, 70.0f);  // missing keys take the defaults
    EXPECT_EQ(c.data_path, fs::path("/d"));
    // The next save drops what the record does not know.
    ASSERT_TRUE(c.save(dir).ok());
    EXPECT_EQ(read_file(file).find("unknown_key"), std::string::npos);
    EXPECT_EQ(read_file(file).find("extra"), std::string::npos);
}

TEST_F(ConfigFile, array_form_of_records_is_read) {
    // Record and sections given as lists of their values in key order; trailing ones missing.
    put(R"([2, "Russian", 20, 400, false, "0.5.2", "Bar", "Fahrenheit", 100, 2.0, 27.5, 27.5, 27.0,
            true, false, [26.0, 28.5], ["x"], [false], ["OnAir", 20.0]])");
    // [26.0, 28.5] fills only the first two alerts keys, ["x"] only help, [false] only
    // show_telemetry, and ["OnAir", 20.0] only mode and share_hz. Everything after those takes its
    // default, and data_path becomes the folder. Nothing needed cleaning, so the file is not
    // rewritten.
    const std::string before = read_file(file);
    const AppConfig c = load_ok();
    EXPECT_EQ(c.language, Language::Russian);
    EXPECT_EQ(c.update_rate, 20u);
    EXPECT_EQ(c.pressure_unit, PressureUnit::Bar);
    EXPECT_EQ(c.temp_unit, TempUnit::Fahrenheit);
    EXPECT_EQ(c.keys.help, "x");
    EXPECT_EQ(c.keys.quit, "esc");
    EXPECT_FALSE(c.overlay.show_telemetry);
    EXPECT_EQ(c.lan.mode, lan::Mode::OnAir);
    EXPECT_EQ(c.lan.share_hz, 20.0f);
    EXPECT_EQ(c.alerts.tyre_temp_max, 105.0f);
    EXPECT_EQ(c.data_path, dir);
    EXPECT_EQ(read_file(file), before);

    // A null section is refused in either form.
    put(R"([2, "Russian", 20, 400, false, "0.5.2", "Bar", "Fahrenheit", 100, 2.0, 27.5, 27.5, 27.0,
            true, false, [26.0, 28.5], ["x"], null])");
    // A null in the overlay position sends the file to the backup, as it does in the object form.
    EXPECT_EQ(load_ok(), AppConfig::defaults());
    EXPECT_TRUE(fs::exists(bak));
}

// Values at the known limits (update_rate 1000, history_size 50, a front pressure of 15), a very
// small rate and a very negative wear_critical, plus awkward text: an empty binding, surrounding
// spaces, quotes, a backslash, a tab and non-ASCII letters. Each must survive save and load with
// cleaning changing nothing.
AppConfig unusual_record() {
    AppConfig c;
    c.language = Language::Russian;
    c.update_rate = 1000;
    c.history_size = 50;
    c.auto_save = false;
    c.last_run_version = "0.5.2";
    c.pressure_unit = PressureUnit::Kpa;
    c.temp_unit = TempUnit::Fahrenheit;
    c.shift_point_offset = 0;
    c.fuel_safety_margin = 0.1f;
    c.target_tyre_pressure = 27.1f;
    c.target_hot_pressure_front = 15.0f;
    c.target_hot_pressure_rear = 45.0f;
    c.alerts.tyre_temp_min = 0.0f;
    c.alerts.wear_critical = -1e30f;
    c.alerts.ffb_advice = false;
    c.keys.quit = "";
    c.keys.lan_share = "w";
    c.overlay.engineer_lines = 255;
    c.overlay.debrief_lines = 0;
    c.overlay.broadcast_to = " 192.168.1.20:9001 ";
    c.overlay.broadcast_name = "Пилот \"quoted\" \\ tab\t";
    c.overlay.broadcast_hz = 1e-7f;
    c.lan.mode = lan::Mode::Both;
    c.data_path = "/home/u/Документы/data";
    c.ac_install_path = "/games/assettocorsa";
    c.game = "assetto_corsa_competizione";
    return c;
}

// Comparing inodes catches a replacement even when the new bytes equal the old ones.
ino_t inode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_ino;
}

TEST_F(ConfigFile, saved_record_loads_back_equal_without_a_write) {
    for (const AppConfig& original : {AppConfig::defaults(), unusual_record()}) {
        ASSERT_TRUE(original.save(dir).ok());
        const std::string saved = read_file(file);
        const ino_t written = inode_of(file);  // every write puts a new file in place
        // Like kDefaultFile, the saved text ends at the closing brace with no newline after it.
        EXPECT_EQ(saved.back(), '}');
        EXPECT_EQ(load_ok(), original);
        EXPECT_EQ(read_file(file), saved);
        EXPECT_EQ(inode_of(file), written);
    }
}

TEST_F(ConfigFile, floats_are_written_in_shortest_form) {
    AppConfig c = AppConfig::defaults();
    c.target_tyre_pressure = 27.1f;
    c.fuel_safety_margin = 1e-7f;
    c.alerts.wear_critical = 3e20f;
    ASSERT_TRUE(c.save(dir).ok());
    const std::string text = read_file(file);
    // 27.1f comes out as 27.1, not its longer decimal expansion. The tiny and huge values use the
    // exponent forms shown.
    EXPECT_NE(text.find("\"target_tyre_pressure\": 27.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"fuel_safety_margin\": 1e-07,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"wear_critical\": 3e+20,"), std::string::npos) << text;
}

TEST_F(ConfigFile, path_that_is_not_utf8_is_not_saved) {
    put("previous");
    AppConfig c = AppConfig::defaults();
    c.ac_documents_path = "/home/u/\xff";
    // save refuses the record before writing anything, so the previous text stays in place.
    const auto st = c.save(dir);
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.message(), "path contains invalid UTF-8 characters");
    EXPECT_EQ(read_file(file), "previous");
}

TEST(Cleaning, values_that_are_not_numbers_take_their_defaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    AppConfig c;
    c.fuel_safety_margin = nan;
    c.target_tyre_pressure = nan;
    c.alerts.tyre_pressure_min = nan;
    c.alerts.tyre_temp_max = nan;
    c.alerts.brake_temp_max = nan;
    c.alerts.fuel_warning_laps = -inf;
    c.alerts.wear_critical = nan;
    c.overlay.broadcast_hz = inf;
    c.lan.share_hz = nan;
    c.lan.quiet_after_s = -inf;
    // Every NaN here, and the infinities in broadcast_hz and quiet_after_s, come back as the
    // values of a default-constructed AppConfig. The only exception is the -inf fuel_warning_laps,
    // which goes to its lower limit of 0.5.
    c.clean();
    AppConfig expected;
    expected.alerts.fuel_warning_laps = 0.5f;  // an infinity goes to the nearer limit
    EXPECT_EQ(c, expected);
}

TEST_F(ConfigFile, saved_non_finite_values_read_back_after_cleaning) {
    AppConfig c = AppConfig::defaults();
    c.lan.quiet_after_s = std::numeric_limits<float>::quiet_NaN();
    c.clean();
    ASSERT_TRUE(c.save(dir).ok());
    // clean replaced the NaN with the default before saving, so no null is written, and the file
    // loads back equal without a backup.
    EXPECT_EQ(read_file(file).find("null"), std::string::npos);
    EXPECT_EQ(load_ok(), c);
    EXPECT_FALSE(fs::exists(bak));
}

}  // namespace
}  // namespace ac_core::config
