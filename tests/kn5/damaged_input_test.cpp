/*
 * Feeds thousands of random or damaged byte files through kn5::model::parse. Each file that parses
 * then goes through kn5::outline::of_model, which must give at most 128 outline points.
 */
#include <gtest/gtest.h>

#include "kn5/model.hpp"
#include "kn5/outline.hpp"
#include "support/kn5_builder.hpp"
#include "support/mutate.hpp"

namespace {

// Replays a few thousand broken files through the reader and the outline; none may crash.
TEST(Kn5DamagedInput, random_and_mutated_files_never_crash) {
    // A fixed seed replays the same inputs on every run.
    kwtest::Mutator mutate(20240611);
    std::vector<std::vector<std::uint8_t>> samples{
        kwtest::car_model(4.4f, 1.8f, 1.2f, 2.6f, 1.6f),
        kwtest::Kn5Builder(6).texture("t", 8).material("m", 2, 2).mesh("S", 0, {{1, 2, 3}}, {0, 0, 0}, true).bytes(),
    };
    std::size_t parsed = 0;
    for (int i = 0; i < 4000; ++i) {
        // Every fourth file is 512 random bytes; the others are damaged copies of the two built
        // samples, taken in turn.
        auto bytes = i % 4 == 0 ? mutate.random_bytes(512) : mutate.damage(samples[i % samples.size()]);
        // Prepends the magic and version 5 so that damaged bytes get past the header check more
        // often.
        if (i % 8 == 1) bytes.insert(bytes.begin(), {'s', 'c', '6', '9', '6', '9', 5, 0, 0, 0});
        auto m = kn5::model::parse(bytes);
        if (!m) continue;
        ++parsed;
        auto o = kn5::outline::of_model(*m);
        EXPECT_LE(o.points.size(), 128u);
    }
    // At least one input must parse, or the outline would never be exercised.
    EXPECT_GT(parsed, 0u);
}

}  // namespace
