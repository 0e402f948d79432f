/*
 * Exercises the strict JSON reader and writer. parse builds a Value tree and refuses bad syntax
 * and duplicate keys; a type's from_json then uses Record to pull required and optional fields,
 * and Record::finish reports any fault. decode and the dump functions convert single values. Error
 * cases run as a table through PairErrors, which checks that reading fails and that the message
 * matches word for word. The other tests pin the nesting limit, position suffixes, shortest float
 * output, key order in pretty output and UTF-8 handling on output.
 */
#include "core/json/strict.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace ac_core::json {
namespace {

enum class Colour { Red, Green, Blue };

}  // namespace

// decode matches these names exactly, and they appear in this order in the unknown-variant
// message.
template <>
struct EnumNames<Colour> {
    static constexpr std::array names{"Red", "Green", "Blue"};
};

namespace {

// name and value are required; count and colour keep their defaults of 7 and Red when they are
// absent.
struct Pair {
    std::string name;
    float value = 0.0f;
    std::uint8_t count = 7;
    Colour colour = Colour::Red;

    static Result<Pair> from_json(const Value& v) {
        // The key list also fixes the array form, where element i fills the i-th key. That is why
        // a one-element array fails for lacking value, and a five-element array is refused.
        Record r(v, "struct Pair", {"name", "value", "count", "colour"});
        Pair p;
        r.required("name", p.name);
        r.required("value", p.value);
        r.optional("count", p.count);
        r.optional("colour", p.colour);
        // Checking finish before returning means a fault in any field returns its error rather
        // than a partly filled Pair.
        if (auto e = r.finish()) return *e;
        return p;
    }
};

// Parse errors pass through unchanged, so syntax messages and field messages reach the tests in
// the same way.
Result<Pair> read_pair(std::string_view text) {
    auto v = parse(text);
    if (!v) return v.error();
    return Pair::from_json(*v);
}

struct ErrorCase {
    const char* text;
    const char* error;
};

class PairErrors : public ::testing::TestWithParam<ErrorCase> {};

// No ParseOptions are passed, so the expected sentence carries no position suffix and must match
// the whole message.
TEST_P(PairErrors, refused_with_its_sentence) {
    auto r = read_pair(GetParam().text);
    ASSERT_FALSE(r.ok()) << GetParam().text;
    EXPECT_EQ(r.message(), GetParam().error);
}

// Without this, gtest would print each parameter as raw bytes in test names and failures.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.text; }

// An integer is accepted for an f32 field, but null and strings are not. For u8, 300 and -1 are
// value errors because they are out of range, while 1.5 is a type error. 1e400 is refused by parse
// itself, and enum names are case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Strict, PairErrors,
    ::testing::Values(
        ErrorCase{R"({"value": 1})", "missing field `name`"},
        ErrorCase{R"({"name": "a", "name": "b", "value": 1})", "duplicate field `name`"},
        ErrorCase{R"({"name": "a", "value": null})", "invalid type: null, expected f32"},
        ErrorCase{R"({"name": 3, "value": 1})", "invalid type: integer `3`, expected a string"},
        ErrorCase{R"({"name": "a", "value": "x"})", "invalid type: string \"x\", expected f32"},
        ErrorCase{R"({"name": "a", "value": 1, "count": 300})", "invalid value: integer `300`, expected u8"},
        ErrorCase{R"({"name": "a", "value": 1, "count": -1})", "invalid value: integer `-1`, expected u8"},
        ErrorCase{R"({"name": "a", "value": 1, "count": 1.5})",
                  "invalid type: floating point `1.5`, expected u8"},
        ErrorCase{R"({"name": "a", "value": 1, "colour": "red"})",
                  "unknown variant `red`, expected one of `Red`, `Green`, `Blue`"},
        ErrorCase{R"(["a"])", "invalid length 1, expected struct Pair with 4 elements"},
        ErrorCase{R"(["a", 1, 2, "Red", 5])", "trailing characters"},
        ErrorCase{R"(null)", "invalid type: null, expected struct Pair"},
        ErrorCase{R"({"name": "a", "value": 1e400})", "number out of range"},
        ErrorCase{R"({"name": "a", "value": 1,})", "trailing comma"},
        ErrorCase{R"({"name": "a", "value": 1} x)", "trailing characters"},
        ErrorCase{R"({"name": "a", "value": 1)", "EOF while parsing an object"},
        ErrorCase{R"([1, 2)", "EOF while parsing a list"},
        ErrorCase{R"({"name": "a", "value": [1,]})", "trailing comma"},
        ErrorCase{R"()", "EOF while parsing a value"},
        ErrorCase{R"({"name" 1})", "expected `:`"}));

// The two elements fill name and value in key order, and count keeps its default.
TEST(Strict, array_form_reads_values_in_key_order_and_defaults_the_rest) {
    auto r = read_pair(R"(["a", 2.5])");
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r->name, "a");
    EXPECT_EQ(r->value, 2.5f);
    EXPECT_EQ(r->count, 7);
}

TEST(Strict, unknown_keys_are_ignored_and_enums_read_by_name) {
    auto r = read_pair(R"({"name": "a", "value": 1, "colour": "Blue", "extra": {"deep": [1]}})");
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(r->colour, Colour::Blue);
}

// The duplicate check lives in parse, so a repeat inside an object nested in an array fails before
// any from_json runs.
TEST(Strict, duplicate_keys_are_refused_at_any_depth) {
    auto r = parse(R"({"a": [{"b": 1, "b": 2}]})");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "duplicate field `b`");
}

// 127 levels of nesting parse and 128 do not, which places the limit between the two.
TEST(Strict, nesting_limit) {
    std::string ok(127, '[');
    ok += std::string(127, ']');
    EXPECT_TRUE(parse(ok).ok());
    std::string deep(128, '[');
    deep += std::string(128, ']');
    auto r = parse(deep);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message(), "recursion limit exceeded");
}

TEST(Strict, position_is_appended_when_asked) {
    auto r = parse("{\n  \"a\": 1,\n  \"a\": 2\n}", ParseOptions{.with_position = true});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.message().rfind("duplicate field `a` at line 3 column", 0), 0u) << r.message();
}

// Each float is written as the shortest text that reads back to the same float, so 27.1f prints
// 27.1. Whole numbers keep ".0", and NaN and both infinities are written as null.
TEST(Strict, floats_are_written_in_shortest_f32_form) {
    struct Case {
        float in;
        const char* out;
    };
    for (auto c : {Case{27.5f, "27.5"}, Case{1.0f, "1.0"}, Case{800.0f, "800.0"}, Case{27.1f, "27.1"},
                   Case{0.1f, "0.1"}, Case{-3.25f, "-3.25"}}) {
        EXPECT_EQ(dump_compact(f32(c.in)), c.out) << c.in;
        float back = 0;
        // decode returns an empty result on success, and the value read back must equal the input
        // exactly.
        ASSERT_FALSE(decode(*parse(dump_compact(f32(c.in))), back));
        EXPECT_EQ(back, c.in);
    }
    EXPECT_EQ(dump_compact(f32(NAN)), "null");
    EXPECT_EQ(dump_compact(f32(INFINITY)), "null");
    EXPECT_EQ(dump_compact(f64(-INFINITY)), "null");
}

// 1e39 is above the float range but within double range, so parse accepts it and decoding into a
// float gives +inf rather than an error.
TEST(Strict, f32_beyond_range_reads_as_infinity) {
    float x = 0;
    ASSERT_FALSE(decode(*parse("1e39"), x));
    EXPECT_TRUE(std::isinf(x) && x > 0);
}

// Object keeps keys in insertion order, so "z" stays before "a". Each level indents by two spaces,
// and an empty array prints as [].
TEST(Strict, pretty_form_keeps_declared_order_without_final_newline) {
    Object inner;
    inner.add("z", 1).add_f32("a", 2.0f);
    Object o;
    o.add("b", true).add_value("inner", inner.take()).add("list", Value::array());
    EXPECT_EQ(dump_pretty(o.take()), "{\n  \"b\": true,\n  \"inner\": {\n    \"z\": 1,\n    \"a\": 2.0\n  },\n  \"list\": []\n}");
}

// checked_dump_compact refuses the stray 0xFF byte, while dump_compact replaces it with the
// three-byte UTF-8 replacement character.
TEST(Strict, checked_dump_refuses_invalid_utf8) {
    Value v = std::string("bad \xff");
    EXPECT_FALSE(checked_dump_compact(v).ok());
    EXPECT_EQ(dump_compact(v), "\"bad \xEF\xBF\xBD\"");
}

// parse_string_map accepts only an object whose values are all strings.
TEST(Strict, string_map_refuses_other_shapes) {
    EXPECT_TRUE(parse_string_map(R"({"a": "b"})").ok());
    EXPECT_FALSE(parse_string_map(R"(["a"])").ok());
    EXPECT_FALSE(parse_string_map(R"({"a": 1})").ok());
}

}  // namespace
}  // namespace ac_core::json
