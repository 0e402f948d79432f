/*
 * Converts CarSetup to and from JSON records. The fields table pairs each of the 38 whole-number
 * keys with a pointer to either an unsigned or a signed member, and from_json, to_json and
 * number_fields all walk that one table. Adding a numeric value therefore takes a member, a table
 * entry and its key in from_json's key list. name and source are required and everything else is
 * optional. path and from_server never reach the JSON.
 */
#include "core/setups/car_setup.hpp"

#include <array>

namespace ac_core::setup_manager {

namespace {

using C = CarSetup;
// u fills only the unsigned pointer and s only the signed one. The loops below pick the member
// type by testing which pointer is set.
constexpr NumberField u(std::string_view k, std::uint32_t C::*m) { return {k, m, nullptr}; }
constexpr NumberField s(std::string_view k, std::int32_t C::*m) { return {k, nullptr, m}; }

// The entries follow the record's key order. The count of 38 has to equal the number of entries,
// because a shorter list would leave trailing entries with both pointers null and an empty key.
constexpr std::array<NumberField, 38> fields{
    u("fuel", &C::fuel), u("brake_bias", &C::brake_bias), u("engine_limiter", &C::engine_limiter),
    u("pressure_lf", &C::pressure_lf), u("pressure_rf", &C::pressure_rf),
    u("pressure_lr", &C::pressure_lr), u("pressure_rr", &C::pressure_rr),
    u("wing_1", &C::wing_1), u("wing_2", &C::wing_2),
    s("camber_lf", &C::camber_lf), s("camber_rf", &C::camber_rf),
    s("camber_lr", &C::camber_lr), s("camber_rr", &C::camber_rr),
    s("toe_lf", &C::toe_lf), s("toe_rf", &C::toe_rf), s("toe_lr", &C::toe_lr),
    s("toe_rr", &C::toe_rr),
    u("spring_lf", &C::spring_lf), u("spring_rf", &C::spring_rf), u("spring_lr", &C::spring_lr),
    u("spring_rr", &C::spring_rr),
    s("rod_length_lf", &C::rod_length_lf), s("rod_length_rf", &C::rod_length_rf),
    s("rod_length_lr", &C::rod_length_lr), s("rod_length_rr", &C::rod_length_rr),
    u("arb_front", &C::arb_front), u("arb_rear", &C::arb_rear),
    u("damp_bump_lf", &C::damp_bump_lf), u("damp_rebound_lf", &C::damp_rebound_lf),
    u("damp_bump_rf", &C::damp_bump_rf), u("damp_rebound_rf", &C::damp_rebound_rf),
    u("damp_bump_lr", &C::damp_bump_lr), u("damp_rebound_lr", &C::damp_rebound_lr),
    u("damp_bump_rr", &C::damp_bump_rr), u("damp_rebound_rr", &C::damp_rebound_rr),
    u("diff_power", &C::diff_power), u("diff_coast", &C::diff_coast),
    u("final_ratio", &C::final_ratio),
};

}  // namespace

// The table has static storage, so the returned span stays valid for the life of the program.
std::span<const NumberField> number_fields() { return fields; }

Result<CarSetup> CarSetup::from_json(const json::Value& v) {
    // The key list is the seven text and gear keys, then the 38 table keys in table order, and it
    // must stay in step with the reads below.
    json::Record r(v, "struct CarSetup",
                   {"name", "source", "author", "credits", "notes", "car_id", "gears",
                    "fuel", "brake_bias", "engine_limiter", "pressure_lf", "pressure_rf",
                    "pressure_lr", "pressure_rr", "wing_1", "wing_2", "camber_lf", "camber_rf",
                    "camber_lr", "camber_rr", "toe_lf", "toe_rf", "toe_lr", "toe_rr",
                    "spring_lf", "spring_rf", "spring_lr", "spring_rr", "rod_length_lf",
                    "rod_length_rf", "rod_length_lr", "rod_length_rr", "arb_front", "arb_rear",
                    "damp_bump_lf", "damp_rebound_lf", "damp_bump_rf", "damp_rebound_rf",
                    "damp_bump_lr", "damp_rebound_lr", "damp_bump_rr", "damp_rebound_rr",
                    "diff_power", "diff_coast", "final_ratio"});
    CarSetup c;
    // The required and optional reads are not checked one by one; finish reports the outcome for
    // the whole record.
    r.required("name", c.name);
    r.required("source", c.source);
    r.optional("author", c.author);
    r.optional("credits", c.credits);
    r.optional("notes", c.notes);
    r.optional("car_id", c.car_id);
    r.optional("gears", c.gears);
    for (const auto& f : fields) {
        if (f.u) r.optional(f.key, c.*f.u);
        else r.optional(f.key, c.*f.i);
    }
    // The first error from finish becomes the result, so a partly filled setup is never returned.
    if (auto e = r.finish()) return *e;
    return c;
}

// Every key is written, empty strings and zeros included, in the same order that from_json reads
// them.
json::Value CarSetup::to_json() const {
    json::Object o;
    o.add("name", name).add("source", source).add("author", author).add("credits", credits);
    o.add("notes", notes).add("car_id", car_id).add("gears", gears);
    for (const auto& f : fields) {
        if (f.u) o.add(f.key, this->*f.u);
        else o.add(f.key, this->*f.i);
    }
    return o.take();
}

// A parse failure is passed on as it is. Decoding the array into a vector goes through
// json::decode, whose error is wrapped with fail.
Result<std::vector<CarSetup>> setups_from_json(std::string_view text) {
    auto doc = json::parse(text);
    if (!doc) return doc.error();
    std::vector<CarSetup> out;
    if (auto e = json::decode(*doc, out)) return fail(*e);
    return out;
}

}  // namespace ac_core::setup_manager
