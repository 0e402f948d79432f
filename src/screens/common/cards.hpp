#pragma once
// The engineer's recommendations as the advice cards of the kit: views into the records, valid
// while the records are (under the live state's lock).
#include <span>
#include <vector>

#include "core/recommendation.hpp"
#include "src/widgets/advice.hpp"

namespace kerbwright::screens {

class Cards {
public:
    explicit Cards(std::span<const ac_core::engineer::Recommendation> list);
    explicit Cards(std::span<const ac_core::engineer::Recommendation* const> list);
    std::span<const widgets::advice::Card> cards() const { return cards_; }

private:
    void add(const ac_core::engineer::Recommendation& r);
    std::vector<std::vector<widgets::advice::Parameter>> parameters_;
    std::vector<widgets::advice::Card> cards_;
};

// The most pressing one: higher severity wins, then the greater ordering value (the
// confidence, by the total order of floats); ties go to the later one. Null for an empty list.
const ac_core::engineer::Recommendation* top(std::span<const ac_core::engineer::Recommendation> list);

}  // namespace kerbwright::screens
