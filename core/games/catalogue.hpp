#pragma once
// Every car installed in Assetto Corsa, with the facts the analysis needs without opening the
// car's folder again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/games/assetto_corsa/car_data.hpp"

namespace ac_core::games::catalogue {

struct CarSpecs {
    std::string id;
    std::string name = "Unknown";
    std::string brand = "Unknown";
    std::string description;
    std::string class_ = "street";
    std::string bhp = "0";
    std::string torque = "0";
    std::string weight = "1000";
    std::optional<std::int32_t> year;
    std::optional<std::pair<float, float>> ideal_pressures;
    float power = 0;
    float weight_kg = 1000;
    std::optional<assetto_corsa::Adjustables> adjustables;
};

// The cars of an installation folder, in the listing order of content/cars.
std::vector<CarSpecs> read(const std::filesystem::path& install_root);

// The catalogue for a configured installation folder or, without one, the first Steam library
// that holds the game; empty when there is none.
std::vector<CarSpecs> build(const std::optional<std::filesystem::path>& configured,
                            const std::vector<std::filesystem::path>& libraries);
std::vector<CarSpecs> build(const std::optional<std::filesystem::path>& configured);

// The first entry whose id equals the car identifier byte for byte.
const CarSpecs* find(const std::vector<CarSpecs>& list, std::string_view id);

}  // namespace ac_core::games::catalogue
