/*
 * Builds the Russian dictionary once and looks keys up in it. The dictionary comes from
 * data/locales/ru.json under the working directory when that file reads and parses, else from the
 * embedded JSON fragments merged into one map. English, and any key the dictionary lacks, shows
 * the text before the key's first bar. fill_placeholders then substitutes numbered arguments into
 * whichever text was chosen.
 */
#include "core/i18n.hpp"

#include <iostream>
#include <map>
#include <optional>

#include "core/json/strict.hpp"
#include "core/util/read_file.hpp"

namespace ac_core::i18n {

namespace {

using Entries = std::map<std::string, std::string, std::less<>>;

// The fragments merged into one map; a key in two fragments is as broken as bad JSON.
Result<Entries> merge_fragments(std::span<const Fragment> fragments) {
    Entries merged;
    // Remembers which fragment gave each key, so a duplicate names both, e.g. "duplicate field
    // `Save` in a.json and b.json".
    std::map<std::string, std::string_view, std::less<>> origin;
    for (const auto& fragment : fragments) {
        auto parsed = json::parse_string_map(fragment.text);
        if (!parsed) return fail(std::string(fragment.name) + ": " + parsed.message());
        for (auto& [key, value] : *parsed) {
            if (auto it = origin.find(key); it != origin.end())
                return fail("duplicate field `" + key + "` in " + std::string(it->second) +
                            " and " + std::string(fragment.name));
            origin.emplace(key, fragment.name);
            merged.emplace(key, std::move(value));
        }
    }
    return merged;
}

// The override file's entries, or nothing (after one line on `errors`) to use the built-in words.
std::optional<Entries> read_override(const std::filesystem::path& file, std::ostream& errors) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, falls back silently; only a file
    // that exists but fails to read or parse earns a message.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    auto text = read_file_utf8(file);
    if (!text) {
        errors << "Could not read " << OVERRIDE_FILE << ": " << text.message()
               << ". Using the built-in words.\n";
        return std::nullopt;
    }
    auto parsed = json::parse_string_map(*text);
    if (!parsed) {
        errors << OVERRIDE_FILE << " is not valid JSON: " << parsed.message()
               << ". Using the built-in words.\n";
        return std::nullopt;
    }
    return std::move(parsed).value();
}

}  // namespace

std::string_view english_text(std::string_view key) {
    // For "Save|menu" the result is "Save"; with no bar, find gives npos and substr keeps the
    // whole key.
    return key.substr(0, key.find('|'));
}

Dictionary Dictionary::build(const std::filesystem::path& working_dir,
                             std::span<const Fragment> fragments, std::ostream& errors) {
    auto entries = read_override(working_dir / OVERRIDE_FILE, errors);
    if (!entries) {
        auto merged = merge_fragments(fragments);
        if (merged) {
            entries = std::move(merged).value();
        } else {
            errors << "The embedded Russian locale failed to parse: " << merged.message() << '\n';
            // An empty dictionary still works: every lookup then falls back to the English text.
            entries.emplace();
        }
    }
    Dictionary d;
    d.entries_.reserve(entries->size());
    // Copied into a hash map with a transparent hash, so find takes a string_view without building
    // a std::string.
    for (auto& [key, value] : *entries) d.entries_.emplace(key, std::move(value));
    return d;
}

const std::string* Dictionary::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

std::string_view Dictionary::lookup(std::string_view key) const {
    if (const std::string* text = find(key)) return *text;
    return english_text(key);
}

const Dictionary& russian() {
    // A function-local static: built by the first caller while others wait, then read lock-free.
    static const Dictionary dictionary = Dictionary::build({}, builtin_fragments(), std::cerr);
    return dictionary;
}

std::string_view translate(std::string_view key, Language language) {
    if (language == Language::English) return english_text(key);
    return russian().lookup(key);
}

std::string fill_placeholders(std::string text, std::initializer_list<std::string_view> args) {
    // Each argument replaces every "{index}" in one pass over the previous pass's text: "{0} of
    // {1}" with "3", "5" gives "3 of {1}", then "3 of 5". Searching resumes after each match, so
    // text an argument inserts is not searched again in its own pass.
    std::size_t index = 0;
    for (std::string_view arg : args) {
        const std::string placeholder = "{" + std::to_string(index++) + "}";
        std::string next;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find(placeholder, from)) != std::string::npos;
             from = at + placeholder.size()) {
            next.append(text, from, at - from);
            next.append(arg);
        }
        next.append(text, from, std::string::npos);
        text = std::move(next);
    }
    return text;
}

std::string tr_fmt(std::string_view key, Language language,
                   std::initializer_list<std::string_view> args) {
    return fill_placeholders(std::string(translate(key, language)), args);
}

}  // namespace ac_core::i18n
