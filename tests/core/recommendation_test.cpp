/*
 * Tests the ranking of engineer recommendations and the JSON decoding of their parameters and
 * severity, including the exact error texts the decoders give.
 */
#include "core/recommendation.hpp"

#include <gtest/gtest.h>

using namespace ac_core;
using namespace ac_core::engineer;

namespace {

Recommendation rec(Severity s, float confidence, std::string message) {
    Recommendation r;
    r.severity = s;
    r.confidence = confidence;
    r.message = std::move(message);
    return r;
}

TEST(Recommendation, ranking_puts_severity_then_confidence_first_and_keeps_ties) {
    std::vector<Recommendation> list{
        rec(Severity::Warning, 0.95f, "w95a"), rec(Severity::Warning, 0.85f, "w85"),
        rec(Severity::Critical, 0.8f, "c80"), rec(Severity::Warning, 0.95f, "w95b"),
        rec(Severity::Warning, std::numeric_limits<float>::quiet_NaN(), "wnan")};
    // Severity comes first (Critical before Warning), then falling confidence; equal entries keep
    // their input order (w95a before w95b) and a NaN confidence goes last.
    rank(list);
    std::vector<std::string> order;
    for (const auto& r : list) order.push_back(r.message);
    EXPECT_EQ(order, (std::vector<std::string>{"c80", "w95a", "w95b", "w85", "wnan"}));
}

TEST(Recommendation, parameters_read_from_objects_and_arrays) {
    struct Case {
        const char* text;
        const char* error;  // empty when it reads
    };
    // A parameter reads from an object, where unknown keys are ignored, or from an array of
    // exactly four values in the order name, current, target, unit. A missing key, a short array
    // and a repeated key each fail, and the error is matched by substring.
    for (auto c : {Case{R"([{"name":"FL","current":26.1,"target":27.5,"unit":"psi","extra":1}])", ""},
                   Case{R"([["FL", 26.1, 27.5, "psi"]])", ""},
                   Case{R"([{"name":"FL","current":26.1,"target":27.5}])", "missing field `unit`"},
                   Case{R"([["FL", 26.1, 27.5]])", "struct Parameter with 4 elements"},
                   Case{R"([{"name":"FL","name":"FR","current":1,"target":2,"unit":"psi"}])",
                        "duplicate field `name`"}}) {
        auto v = json::parse(c.text);
        std::vector<Parameter> out;
        // A parse failure's message serves as the error, so every case ends with either an error
        // or decoded parameters.
        std::optional<std::string> e = v ? json::decode(*v, out) : v.message();
        if (*c.error == 0) {
            ASSERT_FALSE(e) << *e;
            EXPECT_EQ(out.at(0), (Parameter{"FL", 26.1f, 27.5f, "psi"}));
        } else {
            ASSERT_TRUE(e) << c.text;
            EXPECT_NE(e->find(c.error), std::string::npos) << *e;
        }
    }
}

TEST(Recommendation, severity_reads_by_name_or_as_a_unit_object) {
    // Severity reads from the bare variant name or from an object whose only key is that name,
    // with null as its value; names are case-sensitive, and the error lists all three variants.
    for (const char* text : {R"("Warning")", R"({"Warning": null})"}) {
        Severity s = Severity::Info;
        // decode_severity returns an error message, empty on success.
        EXPECT_FALSE(decode_severity(*json::parse(text), s)) << text;
        EXPECT_EQ(s, Severity::Warning);
    }
    Severity s;
    auto e = decode_severity(*json::parse(R"("warning")"), s);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, "unknown variant `warning`, expected one of `Info`, `Warning`, `Critical`");
}

}  // namespace
