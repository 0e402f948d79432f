#pragma once
// A car's physics files: ideal tyre pressures and which setup settings the car offers.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ac_core::games::assetto_corsa {

struct Adjustables {
    bool wing = false;
    bool anti_roll_bars = false;
    bool springs = false;
    bool dampers = false;
    bool differential = false;
    bool brake_bias = false;
    bool rod_length = false;

    bool operator==(const Adjustables&) const = default;
};

namespace car_data {

// data/<file_name> of the car folder as UTF-8 text, else the entry of the packed archive.
std::optional<std::string> data_file(const std::filesystem::path& car_folder,
                                     std::string_view file_name);
// "pressure_ideal" of the named section (ASCII case ignored), or nothing.
std::optional<float> section_value(std::string_view text, std::string_view section);
// (front, rear) when both are finite and within 10 to 45.
std::optional<std::pair<float, float>> ideal_pressures(const std::filesystem::path& car_folder);
// The flags from setup.ini's section names; nothing without any header.
std::optional<Adjustables> adjustables(const std::filesystem::path& car_folder);
// The same from the text of setup.ini.
std::optional<Adjustables> adjustables_of(std::string_view text);

}  // namespace car_data
}  // namespace ac_core::games::assetto_corsa
