/*
 * Converts Parameter and lists of Parameter to and from JSON, orders advice, and decodes Severity
 * leniently.
 */
#include "core/recommendation.hpp"

#include <algorithm>

namespace ac_core::engineer {

json::Value Parameter::to_json() const {
    return json::Object()
        .add("name", name)
        .add_f32("current", current)
        .add_f32("target", target)
        .add("unit", unit)
        .take();
}

// Each of the four keys is required. Errors collected by the Record come back from `finish`, and
// in that case the error is returned instead of `p`.
Result<Parameter> Parameter::from_json(const json::Value& v) {
    json::Record r(v, "struct Parameter", {"name", "current", "target", "unit"});
    Parameter p;
    r.required("name", p.name);
    r.required("current", p.current);
    r.required("target", p.target);
    r.required("unit", p.unit);
    if (auto e = r.finish()) return *e;
    return p;
}

// Severity compares in enum order, so Critical sorts before Warning and Warning before Info.
// `stable_sort` keeps the input order of items that tie on both keys.
void rank(std::vector<Recommendation>& list) {
    // `a > b` is false whenever a NaN is involved, so such advice keeps its place.
    std::stable_sort(list.begin(), list.end(), [](const Recommendation& a, const Recommendation& b) {
        if (a.severity != b.severity) return a.severity > b.severity;
        return a.confidence > b.confidence;
    });
}

void sort_by_severity(std::vector<Recommendation>& list) {
    std::stable_sort(list.begin(), list.end(), [](const Recommendation& a, const Recommendation& b) {
        return a.severity > b.severity;
    });
}

// A one-key object whose value is null is decoded as its key string, so {"Warning": null} decodes
// like "Warning". Every other value goes to the plain decoder.
std::optional<std::string> decode_severity(const json::Value& v, Severity& out) {
    if (v.is_object() && v.size() == 1 && v.begin().value().is_null())
        return json::decode(json::Value(v.begin().key()), out);
    return json::decode(v, out);
}

json::Value parameters_to_json(const std::vector<Parameter>& list) {
    json::Value a = json::Value::array();
    for (const auto& p : list) a.push_back(p.to_json());
    return a;
}

// Returns the list only when the whole array decodes; otherwise the decoder's error is passed on
// through `fail`.
Result<std::vector<Parameter>> parameters_from_json(const json::Value& v) {
    std::vector<Parameter> out;
    if (auto e = json::decode(v, out)) return fail(*e);
    return out;
}

}  // namespace ac_core::engineer
