#pragma once
// One damaged input through the page decoders and the Reading's JSON reader. Shared by the
// libFuzzer target and the replay run in the ordinary tests. Returns what went wrong, or an
// empty text; a crash is the other way to fail.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/games/assetto_corsa/source.hpp"
#include "core/games/assetto_corsa_competizione/source.hpp"
#include "core/games/page_set.hpp"
#include "core/games/reading.hpp"

namespace kw_fuzz {

namespace detail {

// Lays the input over the three pages one after another; what it does not cover stays zero.
inline std::vector<std::uint8_t> page_from(const std::uint8_t* data, std::size_t size,
                                           std::size_t start, std::size_t n) {
    std::vector<std::uint8_t> page(n, 0);
    if (start < size) std::memcpy(page.data(), data + start, std::min(n, size - start));
    return page;
}

template <class Decode>
std::string through_layout(const std::uint8_t* data, std::size_t size,
                           const ac_core::games::PageLayout& layout, Decode decode) {
    using ac_core::games::reading::deserialize;
    auto st = page_from(data, size, 0, layout.static_size);
    auto ph = page_from(data, size, layout.static_size, layout.physics_size);
    auto gr = page_from(data, size, layout.static_size + layout.physics_size, layout.graphics_size);
    (void)ac_core::games::check_version(st.data(), layout);

    // A torn page: the counter the copy sees comes from the input as well.
    std::size_t reads = 0;
    auto counter = [&] {
        return static_cast<std::int32_t>(reads < size ? data[reads++] % 3 : reads++);
    };
    auto copy = [&](std::uint8_t* to) { std::memcpy(to, ph.data(), 4); };
    std::uint8_t head[4];
    int copies = ac_core::games::copy_confirmed(counter, copy, head);
    if (copies < 1 || copies > 4) return "a confirmed copy took " + std::to_string(copies);

    auto r = decode(st.data(), ph.data(), gr.data());
    if (r.session.compound.size() > ac_core::games::reading::Name::CAPACITY)
        return "compound longer than its buffer";
    const std::string text = r.serialize();
    auto back = deserialize(text);
    // Only non-finite numbers may keep a written Reading from reading back.
    if (back && back->serialize() != text) return "a Reading did not round-trip: " + text;
    if (!back && back.message() != "invalid type: null, expected f32")
        return "a written Reading was refused: " + back.message();
    return {};
}

}  // namespace detail

inline std::string pages_entry(const std::uint8_t* data, std::size_t size) {
    namespace ac = ac_core::games::assetto_corsa;
    namespace acc = ac_core::games::assetto_corsa_competizione;
    if (auto e = detail::through_layout(data, size, ac::shm::LAYOUT, ac::decode); !e.empty())
        return e;
    if (auto e = detail::through_layout(data, size, acc::shm::LAYOUT, acc::decode); !e.empty())
        return e;
    // The same bytes as a Reading from the network.
    (void)ac_core::games::reading::deserialize(
        std::string_view(reinterpret_cast<const char*>(data), size));
    return {};
}

}  // namespace kw_fuzz
