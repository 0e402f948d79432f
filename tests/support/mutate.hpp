/*
 * Generates reproducible damaged input from one mt19937 seeded in the constructor, so the same
 * seed and call order give the same bytes. Every random choice goes through below(). damage
 * applies one to four randomly chosen edits in turn to a copy of a valid sample, and the text
 * forms wrap the byte forms.
 */
#pragma once
// Seeded damage for replaying broken input through the readers: random bytes, and valid
// samples cut short, overwritten, padded or given extreme numbers.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kwtest {

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : rng_(seed) {}

    // Uniform in [0, n-1]; n = 0 returns 0 because a distribution from 0 to n-1 would be invalid
    // then.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

    std::vector<std::uint8_t> random_bytes(std::size_t max_len) {
        // The length falls anywhere from 0 to max_len inclusive.
        std::vector<std::uint8_t> out(below(max_len + 1));
        for (auto& b : out) b = static_cast<std::uint8_t>(rng_());
        return out;
    }

    // One to four damages of a valid sample.
    std::vector<std::uint8_t> damage(std::vector<std::uint8_t> b) {
        int rounds = 1 + int(below(4));
        for (int r = 0; r < rounds; ++r) {
            switch (below(6)) {
                case 0:  // cut short
                    // The new length is 0..size, so the result may be empty or unchanged.
                    b.resize(below(b.size() + 1));
                    break;
                case 1:  // flip a few bytes
                    // XOR with 1..255 always changes the byte; up to eight flips, and a position
                    // may be hit more than once.
                    for (int k = 0; k < 8 && !b.empty(); ++k) b[below(b.size())] ^= std::uint8_t(1 + below(255));
                    break;
                case 2: {  // an extreme 32-bit number somewhere
                    static const std::uint32_t extremes[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0,
                                                             16777217u, 65537u, 0x7FC00000u /* NaN */};
                    if (b.size() >= 4) {
                        // The start is at most size - 4, so all four bytes fit.
                        std::size_t at = below(b.size() - 3);
                        std::uint32_t v = extremes[below(std::size(extremes))];
                        for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
                    }
                    break;
                }
                case 3:  // random tail
                    // Adds 0 to 63 random bytes.
                    for (std::size_t k = below(64); k > 0; --k) b.push_back(std::uint8_t(rng_()));
                    break;
                case 4:  // drop a slice
                    if (!b.empty()) {
                        // n may be zero or reach the end of the data.
                        std::size_t at = below(b.size()), n = below(b.size() - at + 1);
                        b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                    }
                    break;
                default:  // duplicate a slice
                    if (!b.empty()) {
                        // The copied slice is at most 256 bytes long and is reinserted anywhere
                        // from the front to the end.
                        std::size_t at = below(b.size()), n = below(std::min<std::size_t>(b.size() - at, 256) + 1);
                        std::vector<std::uint8_t> slice(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                        b.insert(b.begin() + std::ptrdiff_t(below(b.size() + 1)), slice.begin(), slice.end());
                    }
                    break;
            }
        }
        return b;
    }

    std::string damage_text(const std::string& text) {
        auto b = damage(std::vector<std::uint8_t>(text.begin(), text.end()));
        return std::string(b.begin(), b.end());
    }
    std::string random_text(std::size_t max_len) {
        auto b = random_bytes(max_len);
        return std::string(b.begin(), b.end());
    }

private:
    std::mt19937 rng_;
};

}  // namespace kwtest
