#pragma once
// A table row for the engineer's rules: how to trip the rule, the advice it must give word for
// word in both languages, and how to take the cause away again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core/engineer/scenario.hpp"

namespace ac_core::engineer::testing {

struct Texts {
    std::string component, category, message, action;
    std::string why = {}, what_it_did = {}, check = {};  // empty: no reasons
};

struct Expected {
    Texts en, ru;  // why, what_it_did and check empty: no reasons
    Severity severity;
    float confidence;
    std::vector<float> values = {};
    std::uint32_t samples = 0;
    std::vector<Parameter> parameters = {};
};

struct RuleCase {
    const char* name;
    std::function<void(Scenario&)> setup;
    int samples;
    std::vector<Expected> advice;
    std::function<void(Scenario&)> clear = nullptr;  // takes the cause away
    int clear_samples = 1;
};

void expect_advice(const std::vector<Recommendation>& got, const std::vector<Expected>& want,
                   Language lang);

// Test names say which case failed; no byte dumps.
inline void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

inline std::string case_name(const ::testing::TestParamInfo<RuleCase>& info) {
    return info.param.name;
}

// Samples for a condition to hold one second on the 16 ms clock.
inline constexpr int SECOND = 64;

inline Texts with(Texts t, std::string message, std::string what, std::string check) {
    t.message = std::move(message);
    t.what_it_did = std::move(what);
    t.check = std::move(check);
    return t;
}

inline void set_all(std::array<float, 4>& a, float v) { a = {v, v, v, v}; }

}  // namespace ac_core::engineer::testing
