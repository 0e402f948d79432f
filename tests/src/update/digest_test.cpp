/*
 * Checks update::digest and the incremental Digesting against fixed input and output pairs,
 * including a million-byte input. It confirms the output is always 64 lower-case hex characters.
 * It also checks that feeding the same text in pieces of 1, 7 or all its bytes gives the same
 * result as the one-shot call.
 */
#include "src/update/digest.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
    std::string input;
    const char* hex;
};

// The published FIPS 180-4 example messages.
TEST(Digest, follows_the_published_test_vectors) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(kerbwright::update::digest(v.input), v.hex) << v.input.substr(0, 20);
    }
}

TEST(Digest, is_always_64_lower_case_hex_characters) {
    // The second input holds a NUL and high bytes and is built with an explicit length, so the NUL
    // does not end the string.
    for (std::string input : {std::string(), std::string("\0\xff\x80", 3), std::string(200, 'Z')}) {
        auto d = kerbwright::update::digest(input);
        ASSERT_EQ(d.size(), 64u);
        for (char c : d) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << d;
    }
}

TEST(Digest, pieces_digest_as_the_whole) {
    const std::string whole = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    for (std::size_t step : {std::size_t(1), std::size_t(7), whole.size()}) {
        kerbwright::update::Digesting d;
        // substr stops at the end of the text, so the last piece may be shorter than step.
        for (std::size_t at = 0; at < whole.size(); at += step) d.add(std::string_view(whole).substr(at, step));
        EXPECT_EQ(d.text(), kerbwright::update::digest(whole)) << step;
    }
    // A Digesting with nothing added must match the digest of the empty string.
    EXPECT_EQ(kerbwright::update::Digesting().text(), kerbwright::update::digest(""));
}

}  // namespace
