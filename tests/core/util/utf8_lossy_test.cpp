/*
 * Checks the lossy UTF-8 helpers in ac_core::lossy against one table. replaced returns the text
 * with each ill-formed sequence swapped for the UTF-8 bytes of U+FFFD. valid_utf8 reports whether
 * the input needed no replacement.
 */
#include "core/util/utf8_lossy.hpp"

#include <gtest/gtest.h>

namespace ac_core::lossy {
namespace {

TEST(Lossy, invalid_sequences_become_one_replacement_each) {
    // U+FFFD spelled as its three UTF-8 bytes, so every expectation is written as raw bytes.
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
        bool valid;
    } cases[] = {
        {"plain /home/u", "plain /home/u", true},
        {"caf\xC3\xA9", "caf\xC3\xA9", true},
        {"a\xFF" "b", "a" + fffd + "b", false},
        {"\xE2\x82", fffd, false},              // cut three-byte sequence
        {"\xE2\x82x", fffd + "x", false},
        {"\xC0\xAF", fffd + fffd, false},       // overlong form
        {"\xED\xA0\x80", fffd + fffd + fffd, false},  // surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
    };
    for (const auto& c : cases) {
        // Each failure is labelled with the input that caused it.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(replaced(c.in), c.out);
        EXPECT_EQ(valid_utf8(c.in), c.valid);
    }
}

}  // namespace
}  // namespace ac_core::lossy
