/*
 * Advice is keyed by category plus component and tracked in `held_` across calls. Each entry
 * records when it was first and last seen, when its stored wording last changed, and its position
 * in the latest list. An entry is shown once it has been present for `HOLD` seconds and is seen in
 * the current call. It stays shown until unseen for more than `FORGET` seconds. Output follows the
 * engineer's list order.
 */
#include "src/state/settling.hpp"

#include <algorithm>

namespace kerbwright::state {

using ac_core::engineer::Recommendation;

std::vector<Recommendation> Settling::settle(const std::vector<Recommendation>& list, float now) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& rec = list[i];
        auto key = rec.category + rec.component;
        auto it = held_.find(key);
        if (it == held_.end()) {
            held_.emplace(std::move(key), Held{rec, i, now, now, now, false});
            continue;
        }
        auto& h = it->second;
        // An entry not yet shown that was missing from the previous call restarts its wait.
        // Example: seen at 0 and 1, absent at 2, back at 3 gives `first_seen` 3, so it cannot show
        // before 5.5.
        if (ran_ && !h.shown && h.last_seen < previous_) h.first_seen = now;  // missing last time
        h.last_seen = now;
        h.index = i;
        bool same = h.recommendation.severity == rec.severity && h.recommendation.action == rec.action;
        // A change in severity or action replaces the stored advice at once. Other changes are
        // taken only 0.5 s after the last replacement.
        if (!same || now - h.changed_at >= REPLACE_AFTER) {
            h.recommendation = rec;
            h.changed_at = now;
        }
    }
    // Example: an entry last seen at 10 survives through 14 and is dropped after that.
    std::erase_if(held_, [now](const auto& e) { return now - e.second.last_seen > FORGET; });
    std::vector<const Held*> shown;
    for (auto& [key, h] : held_) {
        if (!h.shown && h.last_seen == now && now - h.first_seen >= HOLD) h.shown = true;
        if (h.shown) shown.push_back(&h);
    }
    // Shown entries absent from this call keep their last index, so they sort among current items
    // by their old position.
    std::stable_sort(shown.begin(), shown.end(), [](const Held* a, const Held* b) { return a->index < b->index; });
    std::vector<Recommendation> out;
    out.reserve(shown.size());
    for (const Held* h : shown) out.push_back(h->recommendation);
    ran_ = true;
    previous_ = now;
    return out;
}

}  // namespace kerbwright::state
