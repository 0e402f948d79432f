/*
 * Reads, writes and finds Assetto Corsa car setup INI files. The groups table maps each section to
 * an unsigned or signed CarSetup member through member pointers, and both parse_setup and
 * generate_ini_content walk it, so what is written is what is read back. parse_setup runs text
 * through SetupIni, which keeps each section's first VALUE, and whole, which accepts only a
 * complete integer. scan_folders finds a documents folder with setups_root and parses every .ini
 * in the car's track, generic and downloaded folders.
 */
#include "core/games/setup_files.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "core/games/assetto_corsa/content.hpp"
#include "core/steam.hpp"
#include "kn5/text.hpp"

namespace ac_core::games::assetto_corsa::setups {

namespace fs = std::filesystem;
using content::trim;
using C = CarSetup;

namespace {

// Exactly one of u and i is set, by the builders u and s below; the loops test u and otherwise use
// i.
struct Entry {
    std::string_view section;
    std::uint32_t C::*u = nullptr;
    std::int32_t C::*i = nullptr;
};
constexpr Entry u(std::string_view s, std::uint32_t C::*m) { return {s, m, nullptr}; }
constexpr Entry s(std::string_view s, std::int32_t C::*m) { return {s, nullptr, m}; }

// The file's sections in writing order; `gap` adds the blank line that ends a group.
struct Group {
    // Unused slots stay null; loops stop at count, never at the array's end.
    std::array<Entry, 4> entries;
    std::size_t count;
    bool gap;
};
// Writing the pressure group gives four sections and a blank line; the camber group has no gap, so
// the toe sections follow it directly.
constexpr std::array<Group, 13> groups{{
    {{u("FUEL", &C::fuel)}, 1, true},
    {{u("FRONT_BIAS", &C::brake_bias)}, 1, true},
    {{u("ENGINE_LIMITER", &C::engine_limiter)}, 1, true},
    {{u("PRESSURE_LF", &C::pressure_lf), u("PRESSURE_RF", &C::pressure_rf),
      u("PRESSURE_LR", &C::pressure_lr), u("PRESSURE_RR", &C::pressure_rr)}, 4, true},
    {{u("WING_1", &C::wing_1), u("WING_2", &C::wing_2)}, 2, true},
    {{s("CAMBER_LF", &C::camber_lf), s("CAMBER_RF", &C::camber_rf),
      s("CAMBER_LR", &C::camber_lr), s("CAMBER_RR", &C::camber_rr)}, 4, false},
    {{s("TOE_OUT_LF", &C::toe_lf), s("TOE_OUT_RF", &C::toe_rf), s("TOE_OUT_LR", &C::toe_lr),
      s("TOE_OUT_RR", &C::toe_rr)}, 4, true},
    {{u("SPRING_RATE_LF", &C::spring_lf), u("SPRING_RATE_RF", &C::spring_rf),
      u("SPRING_RATE_LR", &C::spring_lr), u("SPRING_RATE_RR", &C::spring_rr)}, 4, false},
    {{s("ROD_LENGTH_LF", &C::rod_length_lf), s("ROD_LENGTH_RF", &C::rod_length_rf),
      s("ROD_LENGTH_LR", &C::rod_length_lr), s("ROD_LENGTH_RR", &C::rod_length_rr)}, 4, false},
    {{u("ARB_FRONT", &C::arb_front), u("ARB_REAR", &C::arb_rear)}, 2, true},
    {{u("DAMP_BUMP_LF", &C::damp_bump_lf), u("DAMP_BUMP_RF", &C::damp_bump_rf),
      u("DAMP_BUMP_LR", &C::damp_bump_lr), u("DAMP_BUMP_RR", &C::damp_bump_rr)}, 4, false},
    {{u("DAMP_REBOUND_LF", &C::damp_rebound_lf), u("DAMP_REBOUND_RF", &C::damp_rebound_rf),
      u("DAMP_REBOUND_LR", &C::damp_rebound_lr), u("DAMP_REBOUND_RR", &C::damp_rebound_rr)}, 4,
     true},
    {{u("DIFF_POWER", &C::diff_power), u("DIFF_COAST", &C::diff_coast),
      u("FINAL_RATIO", &C::final_ratio)}, 3, false},
}};

// Section name to its first VALUE; sections and keys matched exactly. Lines that begin with
// ";" or "#" are comments; a line without "=" is passed over.
struct SetupIni {
    std::vector<std::pair<std::string_view, std::optional<std::string_view>>> sections;

    explicit SetupIni(std::string_view text) {
        while (!text.empty()) {
            std::size_t nl = text.find('\n');
            std::string_view line = trim(text.substr(0, nl));
            // The last line may lack a newline; npos then ends the loop after it.
            text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            // line is not empty here, so front and back are safe; "[]" gives a section with an
            // empty name.
            if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
                sections.emplace_back(trim(line.substr(1, line.size() - 2)), std::nullopt);
                continue;
            }
            std::size_t eq = line.find('=');
            if (eq == std::string_view::npos || sections.empty()) continue;
            auto& last = sections.back();
            // Only the first VALUE of a section counts; other keys are ignored.
            if (!last.second && trim(line.substr(0, eq)) == "VALUE")
                last.second = trim(line.substr(eq + 1));
        }
    }
    std::optional<std::string_view> value(std::string_view section) const {
        // A repeated section is stored twice and the first is returned, even with no VALUE: for
        // "[FUEL]" then "[FUEL]" with VALUE=30, the result is nullopt.
        for (const auto& [name, v] : sections)
            if (name == section) return v;
        return std::nullopt;
    }
};

template <class T>
std::optional<T> whole(std::optional<std::string_view> text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view t = *text;
    // from_chars accepts no leading plus, so it is stripped here; "+" alone, "+-1", "-" without a
    // digit after it, and any minus for an unsigned type all give nullopt.
    bool plus = t.front() == '+';
    if (plus) t.remove_prefix(1);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (t.empty()) return std::nullopt;
    if (t.front() == '-') {
        if (plus || std::is_unsigned_v<T> || t.size() == 1 || !digit(t[1])) return std::nullopt;
    } else if (!digit(t.front())) {
        return std::nullopt;
    }
    T v{};
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The parse must use every character and stay in range: "12a" fails, as does a value above
    // 4294967295 for uint32.
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    return v;
}

}  // namespace

DocumentsFinders DocumentsFinders::system() {
    return {[] { return steam::proton_documents_dir("244210"); },
            [] { return steam::host_documents_dir(); }};
}

std::optional<fs::path> setups_root(const std::optional<fs::path>& documents,
                                    const DocumentsFinders& finders) {
    std::optional<fs::path> docs;
    std::error_code ec;
    // A given folder is used only when non-empty and present, and the error code makes a failing
    // exists count as absent rather than throw; finder results are taken as returned, Proton's
    // before the host's.
    if (documents && !documents->empty() && fs::exists(*documents, ec))
        docs = *documents;
    if (!docs && finders.proton) docs = finders.proton();
    if (!docs && finders.host) docs = finders.host();
    if (!docs) return std::nullopt;
    return *docs / "Assetto Corsa" / "setups";
}

std::optional<CarSetup> parse_setup(std::string_view text) {
    // A fixed three-byte prefix is dropped before the UTF-8 check, which rejects the whole file on
    // any invalid byte.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!kn5::text::valid_utf8(text)) return std::nullopt;
    SetupIni ini(text);
    CarSetup c;
    // Gears 2 to 9 are read; one missing or malformed is skipped, so gears holds only those found,
    // in order.
    for (int n = 2; n <= 9; ++n)
        if (auto g = whole<std::uint32_t>(ini.value(fmt::format("INTERNAL_GEAR_{}", n))))
            c.gears.push_back(*g);
    for (const auto& group : groups)
        for (std::size_t k = 0; k < group.count; ++k) {
            const Entry& e = group.entries[k];
            auto v = ini.value(e.section);
            // A missing or malformed value becomes 0, so a partial file still parses.
            if (e.u) c.*e.u = whole<std::uint32_t>(v).value_or(0);
            else c.*e.i = whole<std::int32_t>(v).value_or(0);
        }
    if (auto notes = ini.value("NOTES")) c.notes = std::string(*notes);
    return c;
}

void scan_single_folder(const fs::path& folder, std::string_view source, std::string_view car,
                        std::vector<CarSetup>& list) {
    std::error_code ec;
    // A missing folder, or one whose status cannot be read, adds nothing and reports nothing.
    if (auto st = fs::status(folder, ec); ec || !fs::exists(st)) return;
    fs::directory_iterator it(folder, ec), end;
    // increment with an error code ends the loop on failure instead of throwing; setups already
    // listed stay.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        std::error_code fe;
        // The extension is compared exactly, so ".INI" files are skipped.
        if (!fs::is_regular_file(p, fe) || p.filename().extension() != ".ini") continue;
        auto text = content::read_file(p);
        if (!text) continue;
        auto setup = parse_setup(*text);
        if (!setup) continue;
        std::string stem = content::path_text(p.stem());
        // Every listed setup is marked Local with no credits; its name is the file stem, or
        // Unknown when that is empty.
        setup->name = stem.empty() ? "Unknown" : stem;
        setup->path = p;
        setup->source = std::string(source);
        setup->author = "Local";
        setup->credits.clear();
        setup->car_id = std::string(car);
        list.push_back(std::move(*setup));
    }
}

std::vector<CarSetup> scan_folders(std::string_view car, std::string_view track,
                                   const std::optional<fs::path>& documents,
                                   const DocumentsFinders& finders) {
    std::vector<CarSetup> list;
    // The identifiers come from the game's pages; only plain names become folders.
    if (!content::plain_component(car)) return list;
    auto root = setups_root(documents, finders);
    if (!root) return list;
    const fs::path folder = *root / car;
    // The track folder is read first, and only for a non-empty track other than "-" that is a
    // plain component; its source label is the track identifier itself.
    if (!track.empty() && track != "-" && content::plain_component(track))
        scan_single_folder(folder / track, track, car, list);
    scan_single_folder(folder / "generic", "Generic", car, list);
    scan_single_folder(folder / "downloaded", "Downloaded", car, list);
    return list;
}

std::string file_name(std::string_view first, std::string_view second) {
    // For "a" and "b" the name is "a_b.ini"; neither part is checked here.
    return fmt::format("{}_{}.ini", first, second);
}

std::string generate_ini_content(const CarSetup& setup) {
    std::string out;
    if (!setup.notes.empty()) {
        std::string notes = setup.notes;
        // Line breaks become spaces because SetupIni reads line by line, and a note spread over
        // lines would come back cut at its first line.
        for (char& c : notes)
            if (c == '\n' || c == '\r') c = ' ';
        out += fmt::format("[NOTES]\nVALUE={}\n\n", notes);
    }
    for (const auto& group : groups) {
        for (std::size_t k = 0; k < group.count; ++k) {
            const Entry& e = group.entries[k];
            if (e.u) out += fmt::format("[{}]\nVALUE={}\n", e.section, setup.*e.u);
            else out += fmt::format("[{}]\nVALUE={}\n", e.section, setup.*e.i);
        }
        if (group.gap) out += '\n';
    }
    // Gears are written from INTERNAL_GEAR_2 upward by their position in the vector.
    for (std::size_t k = 0; k < setup.gears.size(); ++k)
        out += fmt::format("[INTERNAL_GEAR_{}]\nVALUE={}\n", k + 2, setup.gears[k]);
    return out;
}

}  // namespace ac_core::games::assetto_corsa::setups
