#pragma once
// Key bindings of the terminal front end that shares the settings file. This program only reads
// them, supplies their defaults and writes them back; it never interprets a binding.
#include <string>

#include "core/json/strict.hpp"

namespace ac_core::config {

// One row per command, in file order: key, default function, default text.
#define KW_KEY_BINDINGS(X)                              \
    X(help, key_help, "f1")                             \
    X(quit, key_quit, "esc")                            \
    X(screenshot, key_screenshot, "ctrl+s")             \
    X(overlay_install, key_overlay_install, "i")        \
    X(overlay_uninstall, key_overlay_uninstall, "u")    \
    X(overlay_diagnostics, key_overlay_diagnostics, "c") \
    X(language, key_language, "ctrl+l")                 \
    X(next_tab, key_next_tab, "tab")                    \
    X(prev_tab, key_prev_tab, "shift+tab")              \
    X(tab_dashboard, key_tab_1, "1")                    \
    X(tab_telemetry, key_tab_2, "2")                    \
    X(tab_engineer, key_tab_3, "3")                     \
    X(tab_setup, key_tab_4, "4")                        \
    X(tab_analysis, key_tab_5, "5")                     \
    X(tab_strategy, key_tab_6, "6")                     \
    X(tab_ffb, key_tab_7, "7")                          \
    X(tab_settings, key_tab_8, "8")                     \
    X(tab_guide, key_tab_9, "9")                        \
    X(tab_lan, key_tab_10, "0")                         \
    X(analysis_save, key_analysis_save, "s")            \
    X(analysis_load, key_analysis_load, "l")            \
    X(analysis_compare, key_analysis_compare, "c")      \
    X(analysis_export, key_analysis_export, "e")        \
    X(analysis_filter, key_analysis_filter, "f")        \
    X(setup_browser, key_setup_browser, "b")            \
    X(setup_download, key_setup_download, "d")          \
    X(lan_share, key_lan_share, "s")                    \
    X(lan_watch, key_lan_watch, "w")                    \
    X(lan_pick, key_lan_pick, "enter")                  \
    X(lan_off, key_lan_off, "o")                        \
    X(lan_announce, key_lan_announce, "a")              \
    X(lan_type, key_lan_type, "e")

#define KW_KEY_DEFAULT_FN(key, fn, text) \
    inline std::string fn() { return text; }
KW_KEY_BINDINGS(KW_KEY_DEFAULT_FN)
#undef KW_KEY_DEFAULT_FN

struct KeyBindings {
#define KW_KEY_MEMBER(key, fn, text) std::string key = fn();
    KW_KEY_BINDINGS(KW_KEY_MEMBER)
#undef KW_KEY_MEMBER

    static constexpr std::size_t kCount = 32;

    static KeyBindings defaults() { return {}; }
    // An object (or array) of strings; a missing key takes its own default.
    static Result<KeyBindings> from_json(const json::Value& v);
    json::Value to_json() const;

    friend bool operator==(const KeyBindings&, const KeyBindings&) = default;
};

}  // namespace ac_core::config
