/*
 * Reads a car's data files as UTF-8 text and pulls two things from them: the ideal front and rear
 * tyre pressures from tyres.ini, and which setup settings setup.ini offers. Both go through
 * data_file and then a line-by-line scan of the INI text with each_line. The parsing halves,
 * section_value and adjustables_of, take plain text, so they work without any files.
 */
#include "core/games/assetto_corsa/car_data.hpp"

#include <cmath>

#include "core/games/assetto_corsa/content.hpp"
#include "kn5/text.hpp"

namespace ac_core::games::assetto_corsa::car_data {

namespace fs = std::filesystem;
using content::trim;

namespace {

// Calls `line` for each line, a carriage return before the line feed dropped; stops when it
// returns false.
template <class F>
void each_line(std::string_view text, F&& line) {
    // A final line without a line feed is still delivered, and a trailing line feed yields no
    // extra empty line, so "a\r\nb" gives "a" then "b".
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view l = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (!line(l)) return;
    }
}

bool starts_with(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<std::string> data_file(const fs::path& car_folder, std::string_view file_name) {
    // Refuses names that are not a single path component, so the lookup cannot leave the car's
    // data folder.
    if (!content::plain_component(file_name)) return std::nullopt;
    if (auto text = content::read_utf8(car_folder / "data" / file_name)) return text;
    // The packed archive's layout is the game's own; without a decoder for it a car that
    // ships only data.acd has no data files here.
    return std::nullopt;
}

std::optional<float> section_value(std::string_view text, std::string_view section) {
    bool inside = false;
    std::optional<float> found;
    bool done = false;
    each_line(text, [&](std::string_view raw) {
        // Everything from ';' on is a comment and is cut before trimming, so "PRESSURE_IDEAL = 26
        // ; psi" reads as 26.
        std::string_view l = trim(raw.substr(0, raw.find(';')));
        if (l.size() >= 2 && l.front() == '[' && l.back() == ']') {
            // Each header sets or clears inside, so only keys between a matching header and the
            // next header count; if the section name appears again later, it is searched again.
            inside = kn5::text::equal_ascii_nocase(trim(l.substr(1, l.size() - 2)), section);
            return true;
        }
        if (!inside) return true;
        std::size_t eq = l.find('=');
        if (eq == std::string_view::npos) return true;
        if (!kn5::text::equal_ascii_nocase(trim(l.substr(0, eq)), "pressure_ideal")) return true;
        // The first pressure_ideal in the section ends the scan even when its value does not
        // parse; a later one is not tried.
        found = content::parse_number(l.substr(eq + 1));
        done = true;
        return false;
    });
    return done ? found : std::nullopt;
}

std::optional<std::pair<float, float>> ideal_pressures(const fs::path& car_folder) {
    auto text = data_file(car_folder, "tyres.ini");
    if (!text) return std::nullopt;
    auto front = section_value(*text, "FRONT");
    auto rear = section_value(*text, "REAR");
    auto fits = [](const std::optional<float>& v) {
        return v && std::isfinite(*v) && *v >= 10.0f && *v <= 45.0f;
    };
    // Both values must pass: front 26 with rear 50 gives nothing at all, not just the front.
    if (!fits(front) || !fits(rear)) return std::nullopt;
    return std::pair{*front, *rear};
}

std::optional<Adjustables> adjustables_of(std::string_view text) {
    Adjustables a;
    bool any = false;
    struct Test {
        std::string_view prefix;
        bool Adjustables::*flag;
    };
    static constexpr Test tests[] = {
        {"WING", &Adjustables::wing},         {"ARB", &Adjustables::anti_roll_bars},
        {"SPRING_RATE", &Adjustables::springs}, {"DAMP", &Adjustables::dampers},
        {"DIFF", &Adjustables::differential},   {"ROD_LENGTH", &Adjustables::rod_length},
    };
    each_line(text, [&](std::string_view raw) {
        std::string_view l = trim(raw);
        // Only header lines matter, and keys inside sections are ignored; a header that sets no
        // flag still makes the result present.
        if (l.empty() || l.front() != '[') return true;
        any = true;
        // Takes the text between '[' and the first ']', or the rest of the line when there is no
        // ']'; "[ARB_FRONT]" gives ARB_FRONT.
        std::string_view name = l.substr(1, l.find(']') == std::string_view::npos
                                                ? std::string_view::npos
                                                : l.find(']') - 1);
        // Prefixes are compared with case kept and the first match wins, so "[ARB_FRONT]" sets
        // anti_roll_bars only.
        for (const auto& t : tests)
            if (starts_with(name, t.prefix)) {
                a.*t.flag = true;
                return true;
            }
        // Brake bias needs this exact name, not just a prefix.
        if (name == "FRONT_BIAS") a.brake_bias = true;
        return true;
    });
    if (!any) return std::nullopt;
    return a;
}

std::optional<Adjustables> adjustables(const fs::path& car_folder) {
    auto text = data_file(car_folder, "setup.ini");
    return text ? adjustables_of(*text) : std::nullopt;
}

}  // namespace ac_core::games::assetto_corsa::car_data
