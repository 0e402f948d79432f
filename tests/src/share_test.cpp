/*
 * Tests the one-line share codes. pack(kind, text) builds a prefix, the kind, an eight-character
 * digest check and a base64url zlib payload, joined by dots. unpack(kind, code) reverses this and
 * answers each kind of bad input with one of the fixed sentences defined at the top, which are
 * matched exactly. The reference codes pin the format byte for byte in both directions.
 */
#include "src/share.hpp"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "src/update/digest.hpp"

namespace {

using kerbwright::share::pack;
using kerbwright::share::unpack;

const std::string NOT_OURS = "that is not something this program made — it should start with `QEL1.`";
const std::string DAMAGED = "that line is damaged — copy the whole of it, in one piece";
const std::string INCOMPLETE =
    "that line arrived incomplete — chat windows sometimes break a long one in half. Copy it again.";

// Made with Python: "QEL1.dash." + sha256(b).hexdigest()[:8] + "." +
// base64.urlsafe_b64encode(zlib.compress(b, 9)).rstrip(b"=").
struct Reference {
    std::string text;
    std::string code;
};
const Reference REFERENCES[] = {
    {"", "QEL1.dash.e3b0c442.eNoDAAAAAAE"},
    {"screen \"LAP\" { big lap_time }\n",
     "QEL1.dash.cd3e2449.eNorTi5KTc1TUPJxDFBSqFZIykxXyEksiC_JzE1VqOUCAJhSCcE"},
};

// Each reference is checked both ways, and a repeated Cyrillic string confirms that multi-byte
// text packs to the expected code.
TEST(ShareCode, matches_the_python_reference_both_ways) {
    for (const auto& r : REFERENCES) {
        EXPECT_EQ(pack("dash", r.text), r.code);
        auto back = unpack("dash", r.code);
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(*back, r.text);
    }
    std::string russian;
    for (int i = 0; i < 20; ++i) russian += "Привет, гонщик! ";
    EXPECT_EQ(pack("dash", russian),
              "QEL1.dash.417f80a6.eNq7MP9iw4UdFzZd2HqxSUfhwuYL-y7svdgJFNmlqHBhVG5UDk0OAHAcbIQ");
}

// Packing the same text twice gives the same code, and the code holds only ASCII. unpack trims
// surrounding spaces, tabs and line breaks before parsing.
TEST(ShareCode, round_trips_byte_for_byte_and_is_stable) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += static_cast<char>('a' + (i * 7919) % 26);
    text += "\n\t ünïcødé\n";
    auto code = pack("look", text);
    EXPECT_EQ(code, pack("look", text));
    for (char c : code) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80);
    auto back = unpack("look", "  \r\n" + code + "\n\t ");
    ASSERT_TRUE(back.ok()) << back.message();
    EXPECT_EQ(*back, text);
}

TEST(ShareCode, refuses_with_the_right_sentence) {
    const std::string good = pack("dash", "hello");
    // payload is everything after the last dot, and check is the first eight characters of the
    // text's digest, the same pieces pack put into good.
    const std::string payload = good.substr(good.rfind('.') + 1);
    const std::string check = kerbwright::update::digest("hello").substr(0, 8);
    std::string upper = check;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_NE(upper, check) << "the check needs a letter for this case";
    struct Case {
        std::string code;
        std::string sentence;
    };
    // A wrong prefix case, an extra field or a missing field reads as foreign, and a different
    // kind names both kinds. Bad base64 characters, padding, a cut payload or a payload that is
    // not zlib read as damage. A check that does not match, including the upper-case one, reads as
    // incomplete, so the check is compared case-sensitively.
    const Case cases[] = {
        {"qel1.dash." + check + "." + payload, NOT_OURS},
        {good + ".extra", NOT_OURS},
        {"QEL1.dash", NOT_OURS},
        {"QEL1.look." + check + "." + payload, "that is a `look`, and this is where a `dash` goes"},
        {good + "=", DAMAGED},
        {"QEL1.dash." + check + ".eNo+AAAAAAE", DAMAGED},
        {"QEL1.dash." + check + ".eNo/AAAAAAE", DAMAGED},
        {"QEL1.dash." + check + "." + payload.substr(0, payload.size() - 3), DAMAGED},
        {"QEL1.dash." + check + ".aGVsbG8", DAMAGED},  // plain "hello", not zlib
        {"QEL1.dash." + upper + "." + payload, INCOMPLETE},
        {"QEL1.dash.00000000." + payload, INCOMPLETE},
    };
    for (const auto& c : cases) {
        auto r = unpack("dash", c.code);
        ASSERT_FALSE(r.ok()) << c.code;
        EXPECT_EQ(r.message(), c.sentence) << c.code;
    }
}

TEST(ShareCode, a_short_or_empty_check_that_matches_passes) {
    const std::string good = pack("dash", "hello");
    const std::string payload = good.substr(good.rfind('.') + 1);
    // Offset 10 skips the ten characters of QEL1.dash., so this takes the eight-character check. A
    // three-character prefix of it, or an empty check, still passes, so the check is matched as a
    // prefix.
    const std::string check = good.substr(10, 8);
    for (auto prefix : {check.substr(0, 3), std::string()}) {
        auto r = unpack("dash", "QEL1.dash." + prefix + "." + payload);
        ASSERT_TRUE(r.ok()) << prefix;
        EXPECT_EQ(*r, "hello");
    }
}

TEST(ShareCode, stray_bits_in_the_last_character_are_damage) {
    // "hi" is aGk; aGl carries a set bit past the last byte.
    EXPECT_EQ(*kerbwright::share::base64url_decode("aGk"), "hi");
    EXPECT_FALSE(kerbwright::share::base64url_decode("aGl").ok());
    EXPECT_FALSE(kerbwright::share::base64url_decode("aGk=").ok());
    EXPECT_FALSE(kerbwright::share::base64url_decode("a").ok());
}

// MAX_TEXT bounds the inflated size: one byte over is refused as damage even though the code
// itself is short, while exactly MAX_TEXT is accepted.
TEST(ShareCode, a_code_that_inflates_past_the_cap_is_damaged) {
    std::string big(kerbwright::share::MAX_TEXT + 1, 'x');
    auto code = pack("dash", big);
    EXPECT_LT(code.size(), 4000u);  // a tiny line that would grow to over a mebibyte
    auto r = unpack("dash", code);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), DAMAGED);
    auto at_cap = unpack("dash", pack("dash", std::string(kerbwright::share::MAX_TEXT, 'x')));
    EXPECT_TRUE(at_cap.ok());
}

// Bytes that decompress cleanly but are not valid UTF-8 are refused with the damage sentence as
// well.
TEST(ShareCode, text_that_is_not_utf8_is_damaged) {
    auto code = pack("dash", std::string("\xff\xfe", 2));
    EXPECT_EQ(unpack("dash", code).message(), DAMAGED);
}

}  // namespace
