/*
 * Checks translation. A key may carry a note after its first bar, and English shows the part
 * before it. Russian looks the whole key up in a dictionary and falls back to that English part,
 * and tr_fmt fills numbered placeholders. DictionaryTest builds dictionaries from inline fragments
 * plus an optional override file in a scratch working folder, and checks the single error line
 * each failure writes. The last tests load the real embedded fragments and check that they parse,
 * do not clash, keep their keys' placeholders and cover the group and frame phrases.
 */
#include "core/i18n.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "core/json/strict.hpp"
#include "scratch_dir.hpp"

namespace ac_core::i18n {
namespace {

using kw_test::ScratchDir;

TEST(I18n, english_shows_the_text_before_the_first_bar) {
    // Only the first bar splits: a key that starts with a bar shows nothing, and any later bars
    // stay in the note.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Fuel|as the terminal abbreviates it", "Fuel"},
        {"Fronts", "Fronts"},
        {"|note only", ""},
        {"", ""},
        {"a|b|c", "a"},
    };
    for (auto [key, english] : cases) {
        EXPECT_EQ(english_text(key), english) << key;
        EXPECT_EQ(translate(key, Language::English), english) << key;
    }
}

TEST(I18n, russian_uses_the_embedded_words_and_falls_back_to_english) {
    EXPECT_EQ(translate("Fronts", Language::Russian), "Передние");
    // A key with no Russian entry shows its English part, with the note dropped.
    EXPECT_EQ(translate("No such key anywhere", Language::Russian), "No such key anywhere");
    EXPECT_EQ(translate("No such key|with a note", Language::Russian), "No such key");
    EXPECT_EQ(tr_fmt("{0} frames", Language::Russian, {"31"}), "31 кадров");
}

TEST(I18n, tr_fmt_fills_numbered_placeholders_in_order) {
    struct Case {
        std::string_view key;
        std::initializer_list<std::string_view> args;
        std::string_view expected;
    };
    // Each number is filled in turn. A placeholder with no matching argument stays as written, and
    // one that appears twice is filled both times.
    const Case cases[] = {
        {"{0} frames of the lap ({1} %)", {"12", "4"}, "12 frames of the lap (4 %)"},
        {"{0} frames of the lap ({1} %)", {"12"}, "12 frames of the lap ({1} %)"},
        // The second step also replaces what the first one put in.
        {"{0}", {"{1}", "x"}, "x"},
        {"{0} and {0}", {"a"}, "a and a"},
        {"{1} before {0}", {"a", "b"}, "b before a"},
        {"nothing to fill", {"unused"}, "nothing to fill"},
        {"{0}|note", {"v"}, "v"},
    };
    for (const auto& c : cases) EXPECT_EQ(tr_fmt(c.key, Language::English, c.args), c.expected) << c.key;
}

class DictionaryTest : public ::testing::Test {
protected:
    // Two fragments hold three keys in all. The second key keeps its note, so lookup must match
    // the full key.
    static constexpr Fragment BUILT_IN[] = {
        {"a.json", R"({"Fronts": "Передние", "Fuel|as the terminal abbreviates it": "Топл."})"},
        {"b.json", R"({"Rears": "Задние"})"},
    };

    Dictionary build(std::span<const Fragment> fragments = BUILT_IN) {
        // Clears earlier output so each check sees only the lines written by this build.
        errors_.str("");
        return Dictionary::build(dir_.path(), fragments, errors_);
    }
    void write_override(std::string_view bytes) { dir_.write(OVERRIDE_FILE, bytes); }

    ScratchDir dir_;
    std::ostringstream errors_;
};

TEST_F(DictionaryTest, fragments_merge_into_one_dictionary_without_messages) {
    auto d = build();
    EXPECT_EQ(errors_.str(), "");
    // Three entries means both fragments were merged. Looking up Fuel without its note misses and
    // returns the key itself.
    EXPECT_EQ(d.size(), 3u);
    EXPECT_EQ(d.lookup("Rears"), "Задние");
    EXPECT_EQ(d.lookup("Fuel|as the terminal abbreviates it"), "Топл.");
    EXPECT_EQ(d.lookup("Fuel"), "Fuel");
}

TEST_F(DictionaryTest, valid_override_replaces_the_built_in_words_whole) {
    // An override that parses replaces all built-in entries instead of merging with them, so
    // Rears, which it lacks, falls back to its key.
    write_override(R"({"Fronts": "Перед"})");
    auto d = build();
    EXPECT_EQ(errors_.str(), "");
    EXPECT_EQ(d.lookup("Fronts"), "Перед");
    EXPECT_EQ(d.lookup("Rears"), "Rears");
}

TEST_F(DictionaryTest, unusable_override_costs_one_line_and_keeps_the_built_in_words) {
    struct Case {
        const char* what;
        std::function<void(const ScratchDir&)> setup;
        std::string expected_prefix;
    };
    // The messages name the override by its path relative to the working folder.
    const std::string not_read = "Could not read data/locales/ru.json: ";
    const std::string not_json = "data/locales/ru.json is not valid JSON: ";
    // A folder in place of the file and invalid UTF-8 both fail at reading. An array, a number
    // value, truncated text and a repeated key all fail as JSON.
    const Case cases[] = {
        {"folder", [](const ScratchDir& d) { d.mkdir(OVERRIDE_FILE); }, not_read + "Is a directory"},
        {"invalid UTF-8", [](const ScratchDir& d) { d.write(OVERRIDE_FILE, "{\"Fronts\": \"\xff\xfe\"}"); }, not_read},
        {"array", [](const ScratchDir& d) { d.write(OVERRIDE_FILE, R"(["Fronts"])"); }, not_json},
        {"number value", [](const ScratchDir& d) { d.write(OVERRIDE_FILE, R"({"Fronts": 3})"); }, not_json},
        {"broken JSON", [](const ScratchDir& d) { d.write(OVERRIDE_FILE, R"({"Fronts": )"); }, not_json},
        {"duplicate key", [](const ScratchDir& d) { d.write(OVERRIDE_FILE, R"({"a": "x", "a": "y"})"); }, not_json},
    };
    for (const auto& c : cases) {
        // Removing data first keeps one case's override from reaching the next.
        std::filesystem::remove_all(dir_.path() / "data");
        c.setup(dir_);
        auto d = build();
        const std::string line = errors_.str();
        EXPECT_TRUE(line.starts_with(c.expected_prefix)) << c.what << ": " << line;
        EXPECT_TRUE(line.ends_with(". Using the built-in words.\n")) << c.what << ": " << line;
        // Each failure writes exactly one line, and the built-in words stay in use.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.what;
        EXPECT_EQ(d.lookup("Fronts"), "Передние") << c.what;
    }
}

TEST_F(DictionaryTest, broken_built_in_words_leave_russian_showing_english) {
    const Fragment broken[] = {BUILT_IN[0], {"c.json", R"({"Rears": 1})"}};
    const Fragment clashing[] = {BUILT_IN[0], BUILT_IN[1], {"c.json", R"({"Rears": "Зад"})"}};
    // A non-string value, or a key found in two fragments, discards the whole built-in dictionary.
    // Size is 0 and every lookup returns its key, and the message names the bad fragment or both
    // clashing ones.
    const std::pair<std::span<const Fragment>, std::string_view> cases[] = {
        {broken, "c.json"},
        {clashing, "duplicate field `Rears` in b.json and c.json"},
    };
    for (auto [fragments, mentioned] : cases) {
        auto d = build(fragments);
        const std::string line = errors_.str();
        EXPECT_TRUE(line.starts_with("The embedded Russian locale failed to parse: ")) << line;
        EXPECT_NE(line.find(mentioned), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with("\n"));
        EXPECT_EQ(d.size(), 0u);
        EXPECT_EQ(d.lookup("Fronts"), "Fronts");
    }
}

std::set<std::string> placeholders(const std::string& text) {
    // Collects each distinct {n} token; the pattern is static, so it is compiled only once.
    static const std::regex pattern(R"(\{[0-9]+\})");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        found.insert(it->str());
    return found;
}

TEST(I18nBuiltIn, every_fragment_parses_and_keeps_the_placeholders_of_its_keys) {
    ASSERT_FALSE(builtin_fragments().empty());
    for (const auto& fragment : builtin_fragments()) {
        auto entries = json::parse_string_map(fragment.text);
        ASSERT_TRUE(entries) << fragment.name << ": " << entries.message();
        for (const auto& [key, value] : *entries) {
            // Each translation must hold exactly its key's placeholders, so tr_fmt fills the same
            // slots in both languages, and no translation may be empty.
            EXPECT_EQ(placeholders(value), placeholders(key)) << fragment.name << ": " << key;
            for (const auto& p : placeholders(key)) EXPECT_LE(p, "{4}") << key;
            EXPECT_FALSE(value.empty()) << fragment.name << ": " << key;
        }
    }
    ScratchDir empty_working_dir;
    std::ostringstream errors;
    // An empty working folder has no override, so only the fragments are used and any message
    // means they clash or fail to parse.
    auto d = Dictionary::build(empty_working_dir.path(), builtin_fragments(), errors);
    EXPECT_EQ(errors.str(), "") << "fragments clash or fail to parse";
}

TEST(I18nBuiltIn, group_and_frame_phrases_have_russian_words) {
    ScratchDir empty_working_dir;
    std::ostringstream errors;
    auto d = Dictionary::build(empty_working_dir.path(), builtin_fragments(), errors);
    // find returns null for a missing key, so each of these phrases must have an entry.
    for (std::string_view key : {"Fronts", "Rears", "Left side", "Right side", "All four",
                                 "{0} frames of the lap ({1} %)", "{0} frames"})
        EXPECT_NE(d.find(key), nullptr) << key;
}

}  // namespace
}  // namespace ac_core::i18n
