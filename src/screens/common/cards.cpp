/*
 * Turns the engineer's recommendations into advice cards and picks the most pressing one. Each
 * card's parameter list is built in a vector kept beside the cards, and add fills that vector
 * before making the card from it.
 */
#include "src/screens/common/cards.hpp"

#include <bit>
#include <cstdint>

namespace kerbwright::screens {
namespace {

using ac_core::engineer::Recommendation;
using ac_core::engineer::Severity;
namespace advice = widgets::advice;

// Info, and any value outside the listed cases, maps to the kit's Info.
advice::Severity severity_of(Severity s) {
    switch (s) {
        case Severity::Critical: return advice::Severity::Critical;
        case Severity::Warning: return advice::Severity::Warning;
        case Severity::Info: break;
    }
    return advice::Severity::Info;
}

// IEEE total order of 32-bit floats as a signed key: −NaN < −inf < … < −0 < +0 < … < +NaN.
std::int32_t total_key(float f) {
    // Raw bits of negative floats order backwards as integers; flipping the low 31 bits keeps them
    // negative but reverses their order, so −1.0f keys below −0.5f while positives keep their
    // bits.
    auto b = std::bit_cast<std::int32_t>(f);
    return b < 0 ? b ^ 0x7FFFFFFF : b;
}

}  // namespace

Cards::Cards(std::span<const Recommendation> list) {
    parameters_.reserve(list.size());
    cards_.reserve(list.size());
    for (const Recommendation& r : list) add(r);
}

Cards::Cards(std::span<const Recommendation* const> list) {
    parameters_.reserve(list.size());
    cards_.reserve(list.size());
    // Each pointer is dereferenced, so the list must hold no nulls.
    for (const Recommendation* r : list) add(*r);
}

void Cards::add(const Recommendation& r) {
    auto& params = parameters_.emplace_back();
    for (const auto& p : r.parameters) params.push_back({p.name, p.unit, p.current, p.target});
    std::optional<advice::Explanation> why;
    if (r.reasons)
        why = advice::Explanation{r.reasons->why, r.reasons->what_it_did, r.reasons->check, r.reasons->values,
                                  static_cast<std::int32_t>(r.reasons->samples)};
    cards_.push_back({r.component, r.category, r.message, r.action, params, why, r.confidence,
                      severity_of(r.severity)});
}

const Recommendation* top(std::span<const Recommendation> list) {
    if (list.empty()) return nullptr;
    const Recommendation* best = &list[0];
    for (std::size_t i = 1; i < list.size(); ++i) {
        const Recommendation& r = list[i];
        // Because of >=, a later record equal in severity and key replaces the earlier one; e.g.
        // confidences 0.8, 0.9, 0.9 at one severity pick the third.
        if (r.severity > best->severity ||
            (r.severity == best->severity && total_key(r.confidence) >= total_key(best->confidence)))
            best = &r;
    }
    return best;
}

}  // namespace kerbwright::screens
