// The look's starting palettes, taken from the core's built-in list once.
#include <vector>

#include "core/theme.hpp"
#include "src/modules/look/look.hpp"

namespace kerbwright::look {
namespace {

std::vector<Start> from_core() {
    std::vector<Start> out;
    for (const ac_core::config::Theme& t : ac_core::config::Theme::all()) {
        Start s{t.name, {}};
        for (std::size_t i = 0; i < s.colours.size(); ++i)
            s.colours[i] = (std::uint32_t(t.colours[i].r) << 16) | (std::uint32_t(t.colours[i].g) << 8) | t.colours[i].b;
        out.push_back(s);
    }
    return out;
}

}  // namespace

std::span<const Start> palettes() {
    static const std::vector<Start> list = from_core();
    return list;
}

}  // namespace kerbwright::look
