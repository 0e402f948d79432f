#pragma once
// One piece of the engineer's advice, the setup value it names and its weight.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/strict.hpp"

namespace ac_core::engineer {

enum class Severity { Info, Warning, Critical };

struct Parameter {
    std::string name;
    float current = 0.0f;
    float target = 0.0f;
    std::string unit;

    bool operator==(const Parameter&) const = default;

    json::Value to_json() const;
    // An object with the four keys, or an array of the four values in order.
    static Result<Parameter> from_json(const json::Value& v);
};

struct Reasons {
    std::string why;
    std::string what_it_did;
    std::string check;
    std::vector<float> values;
    std::uint32_t samples = 0;

    bool operator==(const Reasons&) const = default;
};

struct Recommendation {
    std::string component;
    std::string category;
    std::string message;
    std::string action;
    std::vector<Parameter> parameters;
    std::optional<Reasons> reasons;
    float confidence = 0.0f;
    Severity severity = Severity::Info;

    bool operator==(const Recommendation&) const = default;
    Recommendation clone() const { return *this; }
};

// Stable: higher severity first, then higher confidence; a NaN confidence never moves ahead.
void rank(std::vector<Recommendation>& list);

// Stable: higher severity first, nothing else considered.
void sort_by_severity(std::vector<Recommendation>& list);

// "Info", "Warning", "Critical", or an object with that single key and a null value.
std::optional<std::string> decode_severity(const json::Value& v, Severity& out);

json::Value parameters_to_json(const std::vector<Parameter>& list);
Result<std::vector<Parameter>> parameters_from_json(const json::Value& v);

}  // namespace ac_core::engineer

template <>
struct ac_core::json::EnumNames<ac_core::engineer::Severity> {
    static constexpr std::array names{"Info", "Warning", "Critical"};
};
