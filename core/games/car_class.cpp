/*
 * Guesses a CarClass from lower-cased substrings of a car identifier and, in from_tags, of its
 * class texts. Both paths run the one-make test, which ranks a cup car as Gt4 ahead of most
 * keywords. After that, the first matching rule in a fixed order decides, so table order settles a
 * car that carries several keywords.
 */
#include "core/games/car_class.hpp"

#include "core/util/unicode.hpp"

namespace ac_core::games {

namespace {

std::string lower_text(std::string_view text) { return unicode::to_lower(text); }

bool has(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

bool has_any(std::string_view text, std::initializer_list<std::string_view> words) {
    for (auto w : words)
        if (has(text, w)) return true;
    return false;
}

// "_cup" or "cup_" anywhere marks a one-make car; "_st" counts only with "audi" also in the
// identifier.
bool one_make_lowered(std::string_view id) {
    if (has(id, "_cup") || has(id, "cup_")) return true;
    if (has(id, "_st")) return has(id, "audi");
    return false;
}

struct Rule {
    std::initializer_list<std::string_view> words;
    CarClass::Value result;
};

// For example, "ks_porsche_911_gt3_cup" is Gt4 through the one-make test, and a name holding both
// "gt4" and "gt3" is Gt4 because that rule comes first.
CarClass from_lowered_id(std::string_view id) {
    if (one_make_lowered(id)) return CarClass::Gt4;
    static const Rule rules[] = {
        {{"gt4"}, CarClass::Gt4},
        {{"gte", "gt2", "_gt1"}, CarClass::GrandTouringPro},
        {{"gt3"}, CarClass::Gt3},
        {{"formula", "_sf7", "_sf1", "exos", "dallara", "tatuus", "f2004", "98t"}, CarClass::Formula},
        {{"lmp", "_p1", "prototype"}, CarClass::Prototype},
        {{"cs_racing", "tcr", "_st_"}, CarClass::TouringCar},
    };
    for (const auto& r : rules)
        if (has_any(id, r.words)) return r.result;
    return CarClass::Unknown;
}

}  // namespace

bool CarClass::is_one_make(std::string_view id) { return one_make_lowered(lower_text(id)); }

CarClass CarClass::from_id(std::string_view id) { return from_lowered_id(lower_text(id)); }

CarClass CarClass::from_tags(std::string_view id, const std::vector<std::string>& tags) {
    std::vector<std::string> lowered;
    lowered.reserve(tags.size());
    for (const auto& t : tags) lowered.push_back(lower_text(t));
    const std::string lid = lower_text(id);

    // Keyword order decides, not tag order; the identifier's one-make test sits among them.
    struct Step {
        std::string_view word;  // empty: the one-make test of the identifier
        Value result;
    };
    static constexpr Step steps[] = {
        {"singleseater", Formula}, {"formula", Formula},    {"open wheel", Formula},
        {"cup", Gt4},              {"", Gt4},               {"prototype", Prototype},
        {"lmp", Prototype},        {"gt4", Gt4},            {"gte", GrandTouringPro},
        {"gt2", GrandTouringPro},  {"gt1", GrandTouringPro}, {"gt3", Gt3},
        {"vintage", Vintage},      {"touring", TouringCar}, {"tcr", TouringCar},
    };
    for (const auto& s : steps) {
        if (s.word.empty()) {
            if (one_make_lowered(lid)) return s.result;
            continue;
        }
        // Every tag is tried against one keyword before the next keyword is tried, so tags {"GT3",
        // "Cup"} give Gt4.
        for (const auto& t : lowered)
            if (has(t, s.word)) return s.result;
    }
    // Vintage comes only from the tags; with no tag keyword, the identifier alone decides.
    return from_lowered_id(lid);
}

std::string_view CarClass::name() const {
    static constexpr std::string_view names[] = {"Formula", "Prototype", "GrandTouringPro",
                                                 "Gt3",     "Gt4",       "TouringCar",
                                                 "Road",    "Vintage",   "Unknown"};
    // The table follows the enum's order; a value beyond the last name reads as "Unknown".
    return value_ < std::size(names) ? names[value_] : names[Unknown];
}

}  // namespace ac_core::games
