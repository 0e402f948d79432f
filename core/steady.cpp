/*
 * Holds two helpers for the engineer's advice. Hysteresis debounces named conditions against a
 * steady clock, and corner_phrase and frames_phrase turn wheel sets and frame counts into
 * translated text. Steady::settle is called with each new list from the engineer and tracks every
 * piece of advice in held_, keyed by component and category. New advice waits hold seconds of
 * unbroken presence before it shows, stays until it has gone unseen for linger seconds, and takes
 * new wording only on a change or after refresh seconds. key_ and shown_ are buffers reused
 * between calls.
 */
#include "core/steady.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include <fmt/format.h>
#include <utf8proc.h>

#include "core/i18n.hpp"

namespace ac_core::engineer {
namespace {

// Indexed with w & 3, so any index maps onto one of the four codes.
constexpr std::array<const char*, 4> CODES{"FL", "FR", "RL", "RR"};

struct Group {
    std::vector<std::size_t> wheels;
    const char* key;
};

// Matched by exact sequence, so a set listed as {1, 0} does not match the fronts.
const std::array<Group, 5> GROUPS{{
    {{0, 1}, "Fronts"},
    {{2, 3}, "Rears"},
    {{0, 2}, "Left side"},
    {{1, 3}, "Right side"},
    {{0, 1, 2, 3}, "All four"},
}};

bool elapsed_at_least(Hysteresis::Clock::time_point from, Hysteresis::Clock::time_point now,
                      std::chrono::seconds s) {
    // A clock standing before the stored instant has not yet run a second.
    return now >= from && std::chrono::duration_cast<std::chrono::seconds>(now - from) >= s;
}

}  // namespace

// Times are truncated to whole seconds. For example, active at 0, 0.5 and 1.2 s gives true at 1.2;
// inactive at 2.0 still gives true, since the gap is 0.8 s; inactive at 3.5 erases the entry,
// since the gap is 2.3 s, and gives false.
bool Hysteresis::check(std::string_view key, bool active, Clock::time_point now) {
    using std::chrono::seconds;
    auto it = seen_.find(key);
    if (active) {
        if (it == seen_.end()) it = seen_.emplace(std::string(key), Seen{now, now}).first;
        it->second.last = now;
        return elapsed_at_least(it->second.first, now, seconds(1));
    }
    if (it == seen_.end()) return false;
    if (elapsed_at_least(it->second.last, now, seconds(2))) {
        seen_.erase(it);
        return false;
    }
    return elapsed_at_least(it->second.first, now, seconds(1));
}

// A set matching no group is joined with slashes, so {0, 3} gives "FL/RR".
std::string corner_phrase(std::span<const std::size_t> wheels, Language language) {
    if (wheels.empty()) return {};
    if (wheels.size() == 1) return CODES[wheels[0] & 3];
    for (const auto& g : GROUPS)
        if (std::equal(wheels.begin(), wheels.end(), g.wheels.begin(), g.wheels.end()))
            return std::string(i18n::translate(g.key, language));
    std::vector<std::string_view> codes;
    for (auto w : wheels) codes.push_back(CODES[w & 3]);
    return fmt::format("{}", fmt::join(codes, "/"));
}

std::string corner_phrase(std::initializer_list<std::size_t> wheels, Language language) {
    return corner_phrase(std::span<const std::size_t>(wheels.begin(), wheels.size()), language);
}

// Only the first code point is lowered, and only when the phrase has some lowercase letter.
// "Fronts" becomes "fronts", while all-capital codes stay as they are. An invalid UTF-8 sequence
// ends the scan.
std::string corner_phrase_mid(std::span<const std::size_t> wheels, Language language) {
    std::string text = corner_phrase(wheels, language);
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto size = static_cast<utf8proc_ssize_t>(text.size());
    bool has_lower = false;
    for (utf8proc_ssize_t i = 0; i < size;) {
        utf8proc_int32_t cp = 0;
        auto n = utf8proc_iterate(bytes + i, size - i, &cp);
        if (n <= 0) break;
        if (utf8proc_islower(cp)) {
            has_lower = true;
            break;
        }
        i += n;
    }
    if (!has_lower || text.empty()) return text;
    utf8proc_int32_t first = 0;
    auto n = utf8proc_iterate(bytes, size, &first);
    if (n <= 0) return text;
    utf8proc_uint8_t out[4];
    auto m = utf8proc_encode_char(utf8proc_tolower(first), out);
    return std::string(reinterpret_cast<const char*>(out), static_cast<std::size_t>(m)) +
           text.substr(static_cast<std::size_t>(n));
}

std::string frames_phrase(std::uint32_t count, std::uint32_t total, Language language) {
    if (total == 0) return i18n::tr_fmt("{0} frames", language, {std::to_string(count)});
    // The share is rounded to a whole percent, so 12 of 400 gives 3.
    float share = static_cast<float>(count) / static_cast<float>(total) * 100.0f;
    return i18n::tr_fmt("{0} frames of the lap ({1} %)", language,
                        {std::to_string(count), fmt::format("{:.0f}", share)});
}

}  // namespace ac_core::engineer

namespace ac_core::steady {

// The separator keeps component "ab" with category "c" apart from "a" with "bc". Writing into out
// lets a caller reuse one buffer.
void Steady::key_of(const Recommendation& r, std::string& out) {
    out.clear();
    out.append(r.component);
    out.push_back('\x01');
    out.append(r.category);
}

void Steady::clear() {
    previous_.reset();
    held_.clear();
}

// previous is the time of the prior call and tells whether a piece of advice was present then. A
// later item in the same list with an existing key updates that entry and takes its order.
std::vector<Recommendation> Steady::settle(float now, std::vector<Recommendation> fresh) {
    const std::optional<float> previous = previous_;
    previous_ = now;

    for (std::size_t i = 0; i < fresh.size(); ++i) {
        Recommendation& r = fresh[i];
        key_of(r, key_);
        auto it = held_.find(key_);
        if (it == held_.end()) {
            held_.emplace(key_, Held{std::move(r), i, now, now, now, false});
            continue;
        }
        Held& h = it->second;
        // A break before the advice was released starts its wait again.
        if (previous && !h.shown && h.last_seen < *previous) h.first_seen = now;
        h.last_seen = now;
        h.order = i;
        const bool changed = r.severity != h.recommendation.severity ||
                             r.action != h.recommendation.action;
        // A change in the message alone waits for the refresh interval, while a change in severity
        // or action is taken at once.
        if (changed || now - h.refreshed >= refresh) {
            h.recommendation = std::move(r);
            h.refreshed = now;
        }
    }

    for (auto it = held_.begin(); it != held_.end();) {
        // Removal applies whether the advice was shown or not.
        if (now - it->second.last_seen > linger) it = held_.erase(it);
        else ++it;
    }

    shown_.clear();
    for (auto& [key, h] : held_) {
        if (!h.shown) {
            // For example, advice first seen at 10.0 is released at the first call at or after
            // 12.5 in which it is present. Once released, it keeps showing even in calls where it
            // is absent.
            if (h.last_seen != now || now - h.first_seen < hold) continue;
            h.shown = true;
        }
        shown_.emplace_back(h.order, &h);
    }
    // Advice absent from this call keeps its last order. The stable sort leaves ties in key order.
    std::stable_sort(shown_.begin(), shown_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<Recommendation> out;
    out.reserve(shown_.size());
    // Copies are returned so that held_ keeps its own entries.
    for (const auto& [order, h] : shown_) out.push_back(h->recommendation);
    return out;
}

}  // namespace ac_core::steady
