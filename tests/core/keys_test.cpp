/*
 * Checks KeyBindings, which maps each command name to the key text bound to it. from_json sets
 * only the keys given and leaves the rest at their defaults, and to_json writes every command in a
 * fixed order. Any string is kept as written. Reading goes through json::parse first, so duplicate
 * keys are refused before from_json sees them.
 */
#include "core/keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ac_core::config {
namespace {

// A parse error is returned as is, so duplicate messages come from the parser.
Result<KeyBindings> read(const char* text) {
    auto v = json::parse(text);
    if (!v) return v.error();
    return KeyBindings::from_json(*v);
}

// Comparing with a default KeyBindings changed only in quit proves that no other binding moved.
// tab_lan's default is both key_tab_10() and "0".
TEST(KeyBindings, one_key_given_leaves_the_rest_at_their_own_defaults) {
    auto k = read(R"({"quit": "q"})");
    ASSERT_TRUE(k.ok()) << k.message();
    KeyBindings expected;
    expected.quit = "q";
    EXPECT_EQ(*k, expected);
    EXPECT_EQ(k->tab_lan, key_tab_10());
    EXPECT_EQ(k->tab_lan, "0");
    EXPECT_EQ(k->lan_pick, "enter");
}

TEST(KeyBindings, written_with_all_keys_in_command_order) {
    KeyBindings k;
    k.quit = "q";
    const json::Value v = k.to_json();
    std::vector<std::string> keys;
    // Walking the Value's iterator gives keys in written order, so the comparison checks order as
    // well as membership.
    for (auto it = v.begin(); it != v.end(); ++it) keys.push_back(it.key());
    const std::vector<std::string> expected = {
        "help", "quit", "screenshot", "overlay_install", "overlay_uninstall",
        "overlay_diagnostics", "language", "next_tab", "prev_tab", "tab_dashboard",
        "tab_telemetry", "tab_engineer", "tab_setup", "tab_analysis", "tab_strategy", "tab_ffb",
        "tab_settings", "tab_guide", "tab_lan", "analysis_save", "analysis_load",
        "analysis_compare", "analysis_export", "analysis_filter", "setup_browser",
        "setup_download", "lan_share", "lan_watch", "lan_pick", "lan_off", "lan_announce",
        "lan_type"};
    EXPECT_EQ(keys, expected);
    // kCount must equal the number of keys written, so a new command changes both the list and
    // kCount.
    EXPECT_EQ(keys.size(), KeyBindings::kCount);
    EXPECT_EQ(v["quit"], "q");
}

// Empty text, text that names no real key, the same key on two commands, and an unknown command
// name are all accepted. The round trip returns an equal value.
TEST(KeyBindings, any_text_is_kept_as_written) {
    auto k = read(R"({"help": "", "screenshot": "no such key!", "lan_share": "w", "lan_watch": "w",
                      "not_a_command": "z"})");
    ASSERT_TRUE(k.ok()) << k.message();
    EXPECT_EQ(k->help, "");
    EXPECT_EQ(k->screenshot, "no such key!");
    EXPECT_EQ(k->lan_share, "w");
    EXPECT_EQ(k->lan_watch, "w");
    auto back = KeyBindings::from_json(k->to_json());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, *k);
}

// Only strings are accepted as bindings; a number or null is refused.
TEST(KeyBindings, refuses_duplicates_and_non_strings) {
    auto dup = read(R"({"quit": "q", "quit": "x"})");
    ASSERT_FALSE(dup.ok());
    EXPECT_EQ(dup.message(), "duplicate field `quit`");
    EXPECT_FALSE(read(R"({"quit": 1})").ok());
    EXPECT_FALSE(read(R"({"quit": null})").ok());
}

}  // namespace
}  // namespace ac_core::config
