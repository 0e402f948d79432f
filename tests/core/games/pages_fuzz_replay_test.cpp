// The fuzz target's entry, fed a fixed, seeded set of damaged inputs in every ordinary test run.
#include <random>

#include <gtest/gtest.h>

#include "tests/fuzz/pages_entry.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes random_bytes(std::mt19937& rng, std::size_t max_len) {
    // The length is drawn from 0 to max_len, so empty inputs occur, and each byte takes the low 8
    // bits of one draw.
    Bytes b(std::uniform_int_distribution<std::size_t>(0, max_len)(rng));
    for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    return b;
}

// Bytes that look like the real thing: pages with a version, texts and floats.
Bytes page_like() {
    // Zero-filled, 820 + 800 + 1588 = 3208 bytes.
    Bytes b(820 + 800 + 1588, 0);
    const char16_t version[] = u"1.7";
    // Three UTF-16 units with no terminator: 6 bytes at offset 0.
    std::memcpy(b.data(), version, 6);
    const char16_t name[] = u"ks_ferrari_488_gt3_\xD800x";
    // Dropping the terminator copies 21 units, 42 bytes, at offset 68, ending with an unpaired
    // high surrogate and x.
    std::memcpy(b.data() + 68, name, sizeof name - 2);
    // From offset 820, each 4-byte slot holds half its offset as a float, e.g. 410.0 at 820.
    for (std::size_t off = 820; off + 4 <= b.size(); off += 4) {
        float f = static_cast<float>(off) * 0.5f;
        std::memcpy(b.data() + off, &f, 4);
    }
    return b;
}

void mutate(std::mt19937& rng, Bytes& b) {
    // 1 to 16 edits, and a truncation can empty the buffer, which ends the loop early.
    const int edits = std::uniform_int_distribution<int>(1, 16)(rng);
    for (int i = 0; i < edits && !b.empty(); ++i) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, b.size() - 1)(rng);
        switch (rng() % 5) {
        case 0: b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        case 1: b[at] = static_cast<std::uint8_t>(rng()); break;
        // Cuts everything from at onward.
        case 2: b.resize(at); break;
        case 3: b.insert(b.begin() + at, static_cast<std::uint8_t>(rng())); break;
        default:
            // NaN, infinities and surrogates where a number or a text is read.
            if (at + 4 <= b.size()) {
                const std::uint32_t odd[] = {0x7FC00000u, 0x7F800000u, 0xFF800000u, 0xDFFFD800u,
                                             0x80000000u, 0x00000001u};
                std::memcpy(b.data() + at, &odd[rng() % 6], 4);
            }
        }
    }
}

// A default Reading with the car model and compound set, serialized as the third kind of seed
// input.
std::string reading_json() {
    ac_core::games::reading::Reading r;
    r.fixed.car_model = "ks_bmw_m3_e30";
    r.session.compound = ac_core::games::reading::Name("Semislicks");
    return r.serialize();
}

TEST(PagesFuzzReplay, damaged_inputs_never_crash_or_break_a_round_trip) {
    // A fixed seed, so every run replays the same 6000 inputs.
    std::mt19937 rng(20240611);
    const Bytes page = page_like();
    const std::string json = reading_json();
    const Bytes json_bytes(json.begin(), json.end());
    for (int i = 0; i < 6000; ++i) {
        Bytes input;
        // Rounds cycle through random bytes, a damaged page image and damaged Reading JSON.
        switch (i % 3) {
        case 0: input = random_bytes(rng, 4000); break;
        case 1: input = page; mutate(rng, input); break;
        default: input = json_bytes; mutate(rng, input); break;
        }
        // An empty string means no problem was found; anything else fails, with the input's index.
        std::string problem = kw_fuzz::pages_entry(input.data(), input.size());
        ASSERT_EQ(problem, "") << "input " << i;
    }
}

}  // namespace
