#pragma once
// Holds new advice back until it has persisted, keeps it a while after it stops, and lets its
// wording change at a calm pace. The clock is the count of samples at the sample interval.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/recommendation.hpp"

namespace kerbwright::state {

class Settling {
public:
    static constexpr float HOLD = 2.5f, FORGET = 4.0f, REPLACE_AFTER = 0.5f;

    struct Held {
        ac_core::engineer::Recommendation recommendation;
        std::size_t index = 0;
        float first_seen = 0, last_seen = 0, changed_at = 0;
        bool shown = false;
    };

    // The settled list for this call's engineer list at clock `now` (seconds).
    std::vector<ac_core::engineer::Recommendation> settle(const std::vector<ac_core::engineer::Recommendation>& list,
                                                          float now);
    void clear() { held_.clear(); }
    bool empty() const { return held_.empty(); }

private:
    std::map<std::string, Held> held_;
    bool ran_ = false;
    float previous_ = 0;
};

}  // namespace kerbwright::state
