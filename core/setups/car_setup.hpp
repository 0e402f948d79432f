#pragma once
// One car setup, published or read from the game's setup folder.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/strict.hpp"

namespace ac_core::setup_manager {

struct CarSetup {
    std::string name;
    std::filesystem::path path;  // the file it was read from; not part of the JSON
    std::string source;
    std::string author;
    std::string credits;
    std::string notes;
    std::string car_id;
    std::vector<std::uint32_t> gears;
    std::uint32_t fuel = 0, brake_bias = 0, engine_limiter = 0;
    std::uint32_t pressure_lf = 0, pressure_rf = 0, pressure_lr = 0, pressure_rr = 0;
    std::uint32_t wing_1 = 0, wing_2 = 0;
    std::int32_t camber_lf = 0, camber_rf = 0, camber_lr = 0, camber_rr = 0;
    std::int32_t toe_lf = 0, toe_rf = 0, toe_lr = 0, toe_rr = 0;
    std::uint32_t spring_lf = 0, spring_rf = 0, spring_lr = 0, spring_rr = 0;
    std::int32_t rod_length_lf = 0, rod_length_rf = 0, rod_length_lr = 0, rod_length_rr = 0;
    std::uint32_t arb_front = 0, arb_rear = 0;
    std::uint32_t damp_bump_lf = 0, damp_rebound_lf = 0, damp_bump_rf = 0, damp_rebound_rf = 0;
    std::uint32_t damp_bump_lr = 0, damp_rebound_lr = 0, damp_bump_rr = 0, damp_rebound_rr = 0;
    std::uint32_t diff_power = 0, diff_coast = 0, final_ratio = 0;
    bool from_server = false;  // held in memory only

    bool operator==(const CarSetup&) const = default;

    static Result<CarSetup> from_json(const json::Value& v);
    json::Value to_json() const;
};

// One of the 38 whole-number values: exactly one of the two members is set.
struct NumberField {
    std::string_view key;
    std::uint32_t CarSetup::*u = nullptr;
    std::int32_t CarSetup::*i = nullptr;
};

// The whole-number values in the record's order.
std::span<const NumberField> number_fields();

// A per-car file of published setups: a JSON array of records.
Result<std::vector<CarSetup>> setups_from_json(std::string_view text);

}  // namespace ac_core::setup_manager
