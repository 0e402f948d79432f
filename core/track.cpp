#include "core/track.hpp"

namespace ac_core::track {

std::optional<std::string_view> TrackData::name_at(float position) const {
    for (const auto& s : sections) {
        // Comparisons with NaN never hold, so such a section contains nothing.
        bool inside = s.end >= s.start ? (position >= s.start && position <= s.end)
                                       : (position >= s.start || position <= s.end);
        if (inside) return std::string_view(s.name);
    }
    return std::nullopt;
}

}  // namespace ac_core::track
