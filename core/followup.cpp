/*
 * Saves a session's findings and compares them with a later run. worst_of reduces recommendations
 * to one Said per component, matched case-insensitively in ASCII and keeping the highest severity.
 * compare marks each remembered finding as Gone, Better, Same or Worse against the current ones,
 * adds components seen only now as New, and orders the changes by kind. Said and Remembered
 * round-trip through JSON, and parameters is their only optional field.
 */
#include "core/followup.hpp"

#include <algorithm>

namespace ac_core::followup {
namespace {

// A wrapper that lets Record::required decode a severity through a from_json of its own.
struct SeverityField {
    Severity value = Severity::Info;
    static Result<SeverityField> from_json(const json::Value& v) {
        SeverityField f;
        if (auto e = engineer::decode_severity(v, f.value)) return fail(*e);
        return f;
    }
};

// Folds ASCII only; bytes outside A–Z are compared as they are.
char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_component(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// Sort order of changes: Gone, Better, New, Worse, then Same; any other value sorts with Same.
int rank_of(Kind k) {
    switch (k) {
        case Kind::Gone: return 0;
        case Kind::Better: return 1;
        case Kind::New: return 2;
        case Kind::Worse: return 3;
        case Kind::Same: return 4;
    }
    return 4;
}

}  // namespace

json::Value Said::to_json() const {
    return json::Object()
        .add("component", component)
        .add("category", category)
        .add_value("severity", json::enum_value(severity))
        .add("message", message)
        .add_value("parameters", engineer::parameters_to_json(parameters))
        .take();
}

Result<Said> Said::from_json(const json::Value& v) {
    // The key list names the fields the record accepts; errors collected by the required and
    // optional calls surface from finish.
    json::Record r(v, "struct Said", {"component", "category", "severity", "message", "parameters"});
    Said s;
    SeverityField severity;
    r.required("component", s.component);
    r.required("category", s.category);
    r.required("severity", severity);
    r.required("message", s.message);
    r.optional("parameters", s.parameters);
    if (auto e = r.finish()) return *e;
    s.severity = severity.value;
    return s;
}

json::Value Remembered::to_json() const {
    json::Value findings_json = json::Value::array();
    for (const auto& f : findings) findings_json.push_back(f.to_json());
    return json::Object()
        .add("started", started)
        .add("car", car)
        .add("track", track)
        .add("laps", laps)
        .add("best_ms", best_ms)
        .add_value("findings", std::move(findings_json))
        .take();
}

std::string Remembered::to_text() const { return json::dump_pretty(to_json()); }

Result<Remembered> Remembered::from_json(const json::Value& v) {
    json::Record r(v, "struct Remembered", {"started", "car", "track", "laps", "best_ms", "findings"});
    Remembered m;
    r.required("started", m.started);
    r.required("car", m.car);
    r.required("track", m.track);
    r.required("laps", m.laps);
    r.required("best_ms", m.best_ms);
    r.required("findings", m.findings);
    if (auto e = r.finish()) return *e;
    return m;
}

Result<Remembered> Remembered::from_text(std::string_view text) {
    auto v = json::parse(text);
    if (!v) return v.error();
    return from_json(*v);
}

// The first entry of each component keeps its original position. A later one replaces it only with
// strictly higher severity, so on a tie the earlier message stays.
std::vector<Said> worst_of(std::span<const Recommendation> recommendations) {
    std::vector<Said> out;
    for (const auto& r : recommendations) {
        Said s{r.component, r.category, r.severity, r.message, r.parameters};
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const Said& o) { return same_component(o.component, s.component); });
        if (it == out.end())
            out.push_back(std::move(s));
        else if (s.severity > it->severity)
            *it = std::move(s);
    }
    return out;
}

Report compare(const Remembered& remembered, std::span<const Said> current, std::int32_t best_now_ms) {
    Report report;
    for (const auto& before : remembered.findings) {
        Change c;
        c.component = before.component;
        c.category = before.category;
        c.before = before;
        // The first current finding with the same component decides the kind; severities are
        // compared by enum order.
        auto it = std::find_if(current.begin(), current.end(), [&](const Said& s) {
            return same_component(s.component, before.component);
        });
        if (it == current.end()) {
            c.kind = Kind::Gone;
        } else {
            c.after = *it;
            c.kind = it->severity < before.severity   ? Kind::Better
                     : it->severity == before.severity ? Kind::Same
                                                       : Kind::Worse;
        }
        report.changes.push_back(std::move(c));
    }
    for (const auto& now : current) {
        bool known = std::any_of(remembered.findings.begin(), remembered.findings.end(),
                                 [&](const Said& s) { return same_component(s.component, now.component); });
        if (known) continue;
        // A New change carries no before value.
        report.changes.push_back(Change{now.component, now.category, std::nullopt, now, Kind::New});
    }
    // The sort is stable, so changes of the same kind keep the order they were added in.
    std::stable_sort(report.changes.begin(), report.changes.end(),
                     [](const Change& a, const Change& b) { return rank_of(a.kind) < rank_of(b.kind); });
    // Set only when both best laps are positive; a negative delta means faster now, so 92000 then
    // 91500 gives −500.
    if (remembered.best_ms > 0 && best_now_ms > 0) report.best_delta_ms = best_now_ms - remembered.best_ms;
    return report;
}

}  // namespace ac_core::followup
