/*
 * Finds wheels that locked under braking or spun under throttle in per-lap telemetry and turns
 * them into driving advice. over scans each lap that has wheel detail once per kind. scan feeds
 * every sample through slip_of, opens an Event at the first slipping sample and closes it at the
 * next sample that is not slipping, keeping only events that last at least MIN_MS. Within a lap,
 * only one event per place and kind is kept, and the events are ordered by start. advice then
 * builds one Recommendation per kind from of and repeated, choosing the repeated wording when a
 * place recurs across laps.
 */
#include "core/slips.hpp"

#include <algorithm>
#include <cmath>
#include <compare>

#include <fmt/format.h>

namespace ac_core::slips {
namespace {

using analyzer::TelemetryPoint;
using engineer::Recommendation;
using engineer::Severity;

// Brake at or above BRAKING means braking. Wheelspin needs throttle at or above THROTTLE with
// brake below BRAKING.
constexpr float BRAKING = 0.15f;
constexpr float THROTTLE = 0.25f;
// Absolute wheel slip at or above this counts as slipping.
constexpr float SLIP = 0.35f;
constexpr std::int32_t MIN_MS = 100;
// The order in which scan is run on each lap.
constexpr std::array KINDS{Kind::FrontLocked, Kind::RearLocked, Kind::Spun};

// problem takes the event count; problem_repeated takes the place, its lap count and the total
// laps. These are plain runtime strings, so they are formatted through fmt::runtime.
struct Wording {
    Kind kind;
    const char* problem;
    const char* action;
    const char* problem_repeated;
    const char* action_repeated;
    const char* label;
    const char* reason;
    const char* component;
};

constexpr std::array WORDING{
    Wording{Kind::RearLocked, "The rears locked in {} places.",
            "Each one is the back trying to come round. Bias forward, and be gentler coming off "
            "the pedal on the way in.",
            "The rears lock at {}, on {} of your {} laps.",
            "The back will come round. Move the brake bias forward a click before you do "
            "anything else.",
            "REAR LOCKED", "the back comes round", "BRAKING"},
    Wording{Kind::FrontLocked, "The fronts locked in {} places.",
            "Spread about, so it is the first squeeze rather than any one corner. Come onto the "
            "pedal and then press, instead of arriving on it.",
            "The fronts lock at {}, on {} of your {} laps.",
            "One corner, every time: this is the brake point or the bias, not your technique. "
            "Try a click of bias rearward, or brake a car's length earlier and build the "
            "pressure.",
            "FRONT LOCKED", "the steering stops working and the car runs wide", "BRAKING"},
    Wording{Kind::Spun, "The wheels spun up in {} places.",
            "Squeeze rather than press: the tyre takes everything you give it if you give it "
            "over half a second.",
            "The wheels spin up at {}, on {} of your {} laps.",
            "One corner, every time: you are asking for the throttle before the car is straight "
            "enough to take it. Wait for the wheel to come back, then squeeze.",
            "WHEELSPIN", "the power goes into smoke instead of the road", "TRACTION"},
};

bool has_detail(const TelemetryPoint& p) { return p.detail.measured; }

// wheels marks each wheel at or above SLIP, and peak is the largest absolute slip among them.
struct Slip {
    bool slipping = false;
    float peak = 0.0f;
    std::array<bool, 4> wheels{};
};

// Spun checks all four wheels. FrontLocked checks wheels 0–1 and RearLocked checks wheels 2–3. For
// example, with brake 0.2 and FrontLocked, a slip of -0.4 on wheel 0 marks that wheel and gives a
// peak of 0.4.
Slip slip_of(const TelemetryPoint& p, Kind kind) {
    Slip s;
    if (!has_detail(p)) return s;
    std::size_t from = 0, to = 4;
    if (kind == Kind::Spun) {
        if (!(p.gas >= THROTTLE && p.brake < BRAKING)) return s;
    } else {
        if (!(p.brake >= BRAKING)) return s;
        from = kind == Kind::FrontLocked ? 0 : 2;
        to = from + 2;
    }
    for (std::size_t w = from; w < to; ++w) {
        float a = std::fabs(p.detail.wheel_slip[w]);
        if (a >= SLIP) {
            s.wheels[w] = true;
            s.peak = s.slipping ? std::max(s.peak, a) : a;
            s.slipping = true;
        }
    }
    return s;
}

// Ranges are inclusive and the first match wins. Returning no corner makes place fall back to a
// percentage.
std::optional<std::uint32_t> corner_at(const std::vector<corners::Corner>& cs, float d) {
    for (const auto& c : cs)
        if (c.entry <= d && d <= c.exit) return c.number;
    return std::nullopt;
}

bool by_start(const Event& a, const Event& b) {
    // Total order of floats, so a NaN position never breaks the sort.
    return std::strong_order(a.start, b.start) < 0;
}

// Appends events of one kind to out; a slip still open at the end of the lap is closed by the
// final call.
void scan(Lap lap, Kind kind, const std::vector<corners::Corner>& cs, std::vector<Event>& out) {
    std::optional<Event> open;
    std::int32_t start_time = 0;
    auto close = [&] {
        if (!open) return;
        // The end time comes from the last sample at or before the event's end distance, searching
        // from the back, so a one-sample slip lasts 0 ms and is dropped.
        std::int32_t end_time = start_time;
        for (auto it = lap.rbegin(); it != lap.rend(); ++it)
            if (!(it->distance > open->end)) {
                end_time = it->time_ms;
                break;
            }
        // For example, a start at 12000 ms and an end at 12080 ms give 80 ms, which is below
        // MIN_MS and not kept.
        open->ms = end_time - start_time;
        if (open->ms >= MIN_MS) out.push_back(*open);
        open.reset();
    };
    for (const auto& p : lap) {
        Slip s = slip_of(p, kind);
        if (!s.slipping) {
            close();
            continue;
        }
        if (!open) {
            Event e;
            e.kind = kind;
            e.start = e.end = p.distance;
            // Speed is taken from the first slipping sample only.
            e.speed = p.speed;
            e.peak = s.peak;
            e.wheels = s.wheels;
            e.corner = corner_at(cs, p.distance);
            start_time = p.time_ms;
            open = e;
        } else {
            open->end = p.distance;
            // Peak and wheels are replaced together, so wheels describes the peak sample rather
            // than every wheel that slipped during the event.
            if (s.peak > open->peak) {
                open->peak = s.peak;
                open->wheels = s.wheels;
            }
        }
    }
    close();
}

// Each Kind has an entry, and the fallback is only a default.
const Wording& wording(Kind k) {
    for (const auto& w : WORDING)
        if (w.kind == k) return w;
    return WORDING[0];
}

// Changes only ASCII letters; it is used on the label texts.
std::string lower_ascii(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// events arrive largest peak first, so the listed places are the four biggest events, while
// total_ms sums them all. For example, 1340 ms reads as "1.3 s".
std::optional<Recommendation> advice_of(const Found& f, Kind kind) {
    auto events = f.of(kind);
    if (events.empty()) return std::nullopt;
    const Wording& w = wording(kind);
    std::size_t n = events.size();
    std::vector<std::string> names;
    float total_ms = 0.0f;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (i < 4) names.push_back(events[i]->place());
        total_ms += static_cast<float>(events[i]->ms);
    }
    std::string places = fmt::format("{}", fmt::join(names, ", "));
    auto repeated = f.repeated(kind);

    Recommendation r;
    r.component = w.component;
    r.category = "Driving";
    // The repeated wording names the place that recurred on the most laps.
    if (repeated.empty()) {
        r.message = fmt::format(fmt::runtime(w.problem), n);
        r.action = w.action;
    } else {
        r.message = fmt::format(fmt::runtime(w.problem_repeated), repeated[0].place,
                                repeated[0].count, f.laps == 0 ? 1 : f.laps);
        r.action = w.action_repeated;
    }
    engineer::Reasons why;
    why.why = fmt::format("{}, {}", lower_ascii(w.label), w.reason);
    why.what_it_did = fmt::format("{:.1f} s of it across the lap, at {}", total_ms / 1000.0f, places);
    why.check = fmt::format("whether it still happens at {} next run", places);
    for (const Event* e : events) why.values.push_back(e->peak);
    why.samples = 0;
    r.reasons = std::move(why);
    r.confidence = 0.0f;
    // A rear lock is always critical; the other kinds become a warning from three events on and
    // are info otherwise.
    if (kind == Kind::RearLocked)
        r.severity = Severity::Critical;
    else
        r.severity = n > 2 ? Severity::Warning : Severity::Info;
    return r;
}

}  // namespace

// Gives the corner as "T4"; outside a corner, a start of 0.423 gives "42 % round".
std::string Event::place() const {
    if (corner) return fmt::format("T{}", *corner);
    return fmt::format("{:.0f} % round", start * 100.0f);
}

// The stable sort keeps events with equal peaks in their existing order.
std::vector<const Event*> Found::of(Kind kind) const {
    std::vector<const Event*> out;
    for (const auto& e : events)
        if (e.kind == kind) out.push_back(&e);
    std::stable_sort(out.begin(), out.end(), [](const Event* a, const Event* b) {
        return std::strong_order(a->peak, b->peak) > 0;
    });
    return out;
}

// Counting is by place text, so events outside a corner group together only when they round to the
// same percentage. Because over keeps one event per place and kind per lap, each count is a number
// of laps.
std::vector<Place> Found::repeated(Kind kind) const {
    std::vector<Place> counted;
    for (const auto& e : events) {
        if (e.kind != kind) continue;
        std::string p = e.place();
        auto it = std::find_if(counted.begin(), counted.end(),
                               [&](const Place& c) { return c.place == p; });
        if (it == counted.end())
            counted.push_back({std::move(p), 1});
        else
            ++it->count;
    }
    // Ties in count keep the order in which their places were first seen.
    std::erase_if(counted, [](const Place& c) { return c.count < 2; });
    std::stable_sort(counted.begin(), counted.end(),
                     [](const Place& a, const Place& b) { return a.count > b.count; });
    return counted;
}

std::vector<Recommendation> Found::advice() const {
    std::vector<Recommendation> out;
    // No advice is given unless at least one lap carried wheel detail.
    if (!measured) return out;
    for (Kind k : {Kind::RearLocked, Kind::FrontLocked, Kind::Spun})
        if (auto r = advice_of(*this, k)) out.push_back(std::move(*r));
    engineer::sort_by_severity(out);
    return out;
}

// Laps without any detail sample are neither scanned nor counted in laps.
Found over(std::span<const Lap> laps, const std::vector<corners::Corner>& cs) {
    Found f;
    for (Lap lap : laps) {
        if (std::none_of(lap.begin(), lap.end(), has_detail)) continue;
        ++f.laps;
        f.measured = true;
        std::vector<Event> found;
        for (Kind k : KINDS) scan(lap, k, cs, found);
        std::stable_sort(found.begin(), found.end(), by_start);
        // Found events are sorted by start, so the earliest event at each place is kept; later
        // ones at the same place and kind in that lap are dropped, along with their time.
        std::vector<std::pair<std::string, Kind>> seen;
        for (auto& e : found) {
            std::pair<std::string, Kind> key{e.place(), e.kind};
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(std::move(key));
            f.events.push_back(std::move(e));
        }
    }
    // The stable sort puts earlier laps first when starts are equal.
    std::stable_sort(f.events.begin(), f.events.end(), by_start);
    return f;
}

Found over(const std::vector<std::vector<analyzer::TelemetryPoint>>& laps,
           const std::vector<corners::Corner>& cs) {
    // The spans only view the caller's vectors and are used only during this call.
    std::vector<Lap> spans(laps.begin(), laps.end());
    return over(std::span<const Lap>(spans), cs);
}

}  // namespace ac_core::slips
