#pragma once
// The engineer's texts in the chosen language. A key is the English text, optionally followed by
// "|" and a note that tells apart entries with the same English words; English shows the part
// before the bar, Russian looks the whole key up in its dictionary.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/language.hpp"

namespace ac_core::i18n {

// The part of a key before its first "|" (the whole key when it has none).
std::string_view english_text(std::string_view key);

// The text to show for `key`. A view of the key or of the process-wide dictionary, which lives
// until the process ends; allocates nothing.
std::string_view translate(std::string_view key, Language language);

// The translation with "{0}" replaced by the first argument, then "{1}" by the second, and so on.
std::string tr_fmt(std::string_view key, Language language,
                   std::initializer_list<std::string_view> args);

// The placeholder filling of tr_fmt on an already translated text.
std::string fill_placeholders(std::string text, std::initializer_list<std::string_view> args);

// One of the built-in dictionary's JSON files, embedded in the program when it is built.
struct Fragment {
    std::string_view name;
    std::string_view text;
};
std::span<const Fragment> builtin_fragments();

// A Russian dictionary built once from an override file or from the built-in fragments.
class Dictionary {
public:
    // OVERRIDE_FILE under `working_dir` replaces the built-in words whole when it exists;
    // problems with it or with the fragments cost one line on `errors` and fall back as the
    // line says. An empty `working_dir` is the process's working directory.
    static Dictionary build(const std::filesystem::path& working_dir,
                            std::span<const Fragment> fragments, std::ostream& errors);

    // The entry for the whole key, or nullptr.
    const std::string* find(std::string_view key) const;
    std::string_view lookup(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> entries_;
};

// The override file's place under the working directory.
inline constexpr std::string_view OVERRIDE_FILE = "data/locales/ru.json";

// The process-wide dictionary, built on first use (the override file under the working
// directory, else the built-in fragments, messages on standard error).
const Dictionary& russian();

}  // namespace ac_core::i18n
