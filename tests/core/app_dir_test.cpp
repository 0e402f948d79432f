/*
 * Checks how app_dir picks the program's config folder, either from an injected HostEnv (a
 * variable lookup plus a home taken from the password database) or from the real process
 * environment when no argument is given. The table pins down the rules. A non-empty HOME wins over
 * the password entry. An absolute, non-empty XDG_CONFIG_HOME replaces HOME/.config. With no usable
 * home at all the answer is ./data, even when XDG_CONFIG_HOME is set.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "core/config.hpp"

namespace ac_core::config {
namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string, std::less<>> vars;
    std::optional<std::string> passwd;
    const char* expected;
};

// Builds a HostEnv that answers only from the case. var looks the name up in a copy of the map,
// where std::less<> lets find take a string_view directly, and yields nullopt for any name absent
// from it. passwd_home returns the case's entry, which may be nullopt or an empty string.
HostEnv env_of(const Case& c) {
    HostEnv env;
    env.var = [vars = c.vars](std::string_view n) -> std::optional<std::string> {
        auto it = vars.find(n);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    env.passwd_home = [p = c.passwd] { return p; };
    return env;
}

TEST(AppDir, found_from_the_environment_and_the_password_database) {
    const Case cases[] = {
        {"home only", {{"HOME", "/home/u"}}, "/home/pw", "/home/u/.config/kerbwright"},
        {"absolute config home", {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/srv/cfg"}}, std::nullopt,
         "/srv/cfg/kerbwright"},
        {"relative config home ignored", {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "cfg"}},
         std::nullopt, "/home/u/.config/kerbwright"},
        {"empty config home ignored", {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}}, std::nullopt,
         "/home/u/.config/kerbwright"},
        {"empty home uses the password database", {{"HOME", ""}}, "/home/pw",
         "/home/pw/.config/kerbwright"},
        {"unset home uses the password database", {}, "/home/pw", "/home/pw/.config/kerbwright"},
        {"no home at all", {{"HOME", ""}, {"XDG_CONFIG_HOME", "/srv/cfg"}}, std::nullopt, "./data"},
        {"empty password entry", {}, "", "./data"},
    };
    for (const auto& c : cases) EXPECT_EQ(app_dir(env_of(c)), std::filesystem::path(c.expected)) << c.name;
}

TEST(AppDir, real_environment_is_read_afresh_on_every_call) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/srv/one", 1);
    const auto first = app_dir();
    ::setenv("XDG_CONFIG_HOME", "/srv/two", 1);
    const auto second = app_dir();
    // The variable is restored before any expectation runs, so a failing check cannot leak
    // /srv/two into later tests.
    if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");
    // Checked only when HOME is set and non-empty, because the table shows that without a home the
    // result is ./data whatever XDG_CONFIG_HOME holds.
    const bool has_home = std::getenv("HOME") && *std::getenv("HOME");
    if (has_home) {
        EXPECT_EQ(first, std::filesystem::path("/srv/one/kerbwright"));
        EXPECT_EQ(second, std::filesystem::path("/srv/two/kerbwright"));
    }
}

}  // namespace
}  // namespace ac_core::config
