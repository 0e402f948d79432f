#pragma once
// The trace kit's thinning rule over the live containers (the history queue, the references to
// the lap in progress) without copying the samples it drops.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "src/widgets/trace.hpp"

namespace kerbwright::screens {

template <class P>
const P& deref(const P& p) {
    return p;
}
template <class P>
const P& deref(const P* p) {
    return *p;
}
template <class P>
const P& deref(std::reference_wrapper<const P> p) {
    return p.get();
}

// At most one sample per 1/600 of the lap once there are more than 600; the first always kept.
template <class Range>
auto thin(const Range& samples) {
    using P = std::remove_cvref_t<decltype(deref(*std::begin(samples)))>;
    std::vector<P> out;
    std::size_t n = static_cast<std::size_t>(std::distance(std::begin(samples), std::end(samples)));
    auto bucket = [](float d) -> unsigned {
        if (std::isnan(d)) return 0;
        return static_cast<unsigned>(std::clamp(d, 0.0f, 1.0f) * static_cast<float>(widgets::trace::POINTS));
    };
    if (n <= widgets::trace::POINTS) {
        out.reserve(n);
        for (const auto& s : samples) out.push_back(deref(s));
        return out;
    }
    out.reserve(widgets::trace::POINTS + 1);
    bool first = true;
    unsigned prev = 0;
    for (const auto& s : samples) {
        const P& p = deref(s);
        unsigned b = bucket(p.distance);
        if (first || b != prev) out.push_back(p);
        first = false;
        prev = b;
    }
    return out;
}

}  // namespace kerbwright::screens
