#pragma once
// Reading a track layout's facts and a car's data from the game's content folders.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/track.hpp"

namespace ac_core::games::assetto_corsa::tracks {

struct IniSection {
    std::string name;                                       // case kept
    std::vector<std::pair<std::string, std::string>> pairs;  // keys upper case

    // The first value of the key, or nothing.
    const std::string* value(std::string_view key) const;
};

struct Ini {
    std::vector<IniSection> sections;

    // The first section named exactly `name`.
    const IniSection* section(std::string_view name) const;
};

// An INI document from text; nothing survives a text that is not UTF-8.
Ini parse_ini(std::string_view text);
// An INI file; one that cannot be read, or is not UTF-8, gives an empty document.
Ini ini(const std::filesystem::path& path);

// The facts of one layout; `layout` empty for a track without layouts.
track::TrackData read(const std::filesystem::path& root, std::string_view track,
                      std::string_view layout);

// The points of an AI line file's first block; empty when the file does not qualify.
std::vector<track::LinePoint> ai_line(std::string_view bytes);

// A car's texts, curves, badge and footprint. Never fails.
track::CarData read_car(const std::filesystem::path& root, std::string_view car);

// The footprint from a car folder's models, or nothing.
std::optional<track::Footprint> footprint(const std::filesystem::path& car_folder);

}  // namespace ac_core::games::assetto_corsa::tracks
