#pragma once
// The program's one JSON reader and writer. Every stored file and message goes through it, so
// that duplicate keys are refused, errors read the same everywhere and keys keep their order.
//
// Reading a record:
//     Result<Parameter> Parameter::from_json(const json::Value& v) {
//         json::Record r(v, "struct Parameter", {"name", "current", "target", "unit"});
//         Parameter p;
//         r.required("name", p.name);
//         r.required("current", p.current);
//         r.optional("unit", p.unit);          // stays as it was when missing
//         if (auto e = r.finish()) return *e;  // first error, one sentence
//         return p;
//     }
// Writing a record: build an `Object` in declared key order and dump it.
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/util/result.hpp"

namespace ac_core::json {

using Value = nlohmann::ordered_json;

struct ParseOptions {
    // Arrays and objects nested deeper than this are refused ("recursion limit exceeded").
    std::size_t max_depth = 127;
    // Append " at line L column C" to syntax and duplicate-key errors.
    bool with_position = false;
};

// Parses one JSON document with nothing but white space after it. Duplicate keys in one object
// are refused with "duplicate field `k`". Syntax errors read like "EOF while parsing a value at
// line 1 column 5".
Result<Value> parse(std::string_view text, ParseOptions options = {});

// Pretty form: two spaces per level, ": " between key and value, no final line break.
// Text that is not valid UTF-8 is written with U+FFFD in its place.
std::string dump_pretty(const Value& v);
// Compact form: no spaces or line breaks at all.
std::string dump_compact(const Value& v);
// As above, but text that is not valid UTF-8 fails instead of being replaced.
Result<std::string> checked_dump_pretty(const Value& v);
Result<std::string> checked_dump_compact(const Value& v);

// Numbers as they are written: an f32 in its shortest form that reads back to the same 32-bit
// value ("27.5", "1.0"), a non-finite value as null.
Value f32(float v);
Value f64(double v);

// " at line L column C" for a byte offset into a text, as the reading errors append it.
std::string position_suffix(std::string_view text, std::size_t offset);

// What a value "is", in the words of the reading errors: "null", "boolean `true`",
// "integer `3`", "floating point `1.5`", "string \"x\"", "sequence", "map".
std::string describe(const Value& v);

// "invalid type: {describe}, expected {expected}"
std::string invalid_type(const Value& v, std::string_view expected);

// Names of an enumeration's variants, in declared order. Specialise for each enum:
//     template <> struct EnumNames<Language> { static constexpr std::array names{"English", "Russian"}; };
template <class E>
struct EnumNames;

// "unknown variant `x`, expected one of `A`, `B`, `C`" (two names: "expected `A` or `B`").
std::string unknown_variant(std::string_view got, const std::vector<std::string_view>& names);

template <class E>
std::string_view enum_name(E e) {
    const auto& names = EnumNames<E>::names;
    auto i = static_cast<std::size_t>(e);
    return i < names.size() ? std::string_view(names[i]) : std::string_view();
}

template <class E>
Value enum_value(E e) {
    return Value(std::string(enum_name(e)));
}

// Decoding of single values. Each returns an error sentence or nothing.
std::optional<std::string> decode(const Value& v, bool& out);
std::optional<std::string> decode(const Value& v, std::uint8_t& out);
std::optional<std::string> decode(const Value& v, std::uint16_t& out);
std::optional<std::string> decode(const Value& v, std::uint32_t& out);
std::optional<std::string> decode(const Value& v, std::uint64_t& out);
std::optional<std::string> decode(const Value& v, std::int32_t& out);
std::optional<std::string> decode(const Value& v, std::int64_t& out);
// Any JSON number; rounded to 32 bits, so a value past the f32 range reads as an infinity.
std::optional<std::string> decode(const Value& v, float& out);
std::optional<std::string> decode(const Value& v, double& out);
std::optional<std::string> decode(const Value& v, std::string& out);

template <class E>
    requires std::is_enum_v<E>
std::optional<std::string> decode(const Value& v, E& out) {
    const auto& names = EnumNames<E>::names;
    if (!v.is_string()) return invalid_type(v, "an enum variant");
    const auto& s = v.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (s == names[i]) {
            out = static_cast<E>(i);
            return std::nullopt;
        }
    }
    return unknown_variant(s, std::vector<std::string_view>(names.begin(), names.end()));
}

// A record type with `static Result<T> from_json(const Value&)`.
template <class T>
concept FromJson = requires(const Value& v) {
    { T::from_json(v) } -> std::same_as<Result<T>>;
};

template <FromJson T>
std::optional<std::string> decode(const Value& v, T& out) {
    auto r = T::from_json(v);
    if (!r) return r.message();
    out = std::move(r).value();
    return std::nullopt;
}

template <class T>
std::optional<std::string> decode(const Value& v, std::optional<T>& out) {
    if (v.is_null()) {
        out.reset();
        return std::nullopt;
    }
    T inner{};
    if (auto e = decode(v, inner)) return e;
    out = std::move(inner);
    return std::nullopt;
}

template <class T>
std::optional<std::string> decode(const Value& v, std::vector<T>& out) {
    if (!v.is_array()) return invalid_type(v, "a sequence");
    std::vector<T> items;
    items.reserve(v.size());
    for (const auto& item : v) {
        T x{};
        if (auto e = decode(item, x)) return e;
        items.push_back(std::move(x));
    }
    out = std::move(items);
    return std::nullopt;
}

template <class T, std::size_t N>
std::optional<std::string> decode(const Value& v, std::array<T, N>& out) {
    if (!v.is_array()) return invalid_type(v, "an array of length " + std::to_string(N));
    if (v.size() != N)
        return "invalid length " + std::to_string(v.size()) + ", expected an array of length " +
               std::to_string(N);
    std::array<T, N> items{};
    for (std::size_t i = 0; i < N; ++i)
        if (auto e = decode(v[i], items[i])) return e;
    out = items;
    return std::nullopt;
}

// Reads one record given as an object (or, where allowed, as an array of its values in key
// order). Keeps the first error; later calls do nothing once one failed.
class Record {
public:
    enum class Form { ObjectOnly, ObjectOrArray };

    // `expected` names the record in errors ("struct AppConfig").
    Record(const Value& v, std::string_view expected, std::initializer_list<std::string_view> keys,
           Form form = Form::ObjectOrArray);

    // The value stored under a declared key, or null when it is missing.
    const Value* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    template <class T>
    void required(std::string_view key, T& out) {
        if (error_) return;
        const Value* v = find(key);
        if (!v) {
            fail(missing_message(key));
            return;
        }
        if (auto e = decode(*v, out)) fail(*e);
    }

    // Leaves `out` unchanged when the key is missing.
    template <class T>
    void optional(std::string_view key, T& out) {
        if (error_) return;
        if (const Value* v = find(key))
            if (auto e = decode(*v, out)) fail(*e);
    }

    template <class T>
    void optional(std::string_view key, T& out, T fallback) {
        if (error_) return;
        if (const Value* v = find(key)) {
            if (auto e = decode(*v, out)) fail(*e);
        } else {
            out = std::move(fallback);
        }
    }

    void fail(std::string message) {
        if (!error_) error_ = std::move(message);
    }
    bool ok() const { return !error_; }
    // The first error, as a Result-ready Error; nothing when every read succeeded.
    std::optional<Error> finish() const {
        if (error_) return Error{*error_, 0};
        return std::nullopt;
    }

    // The record was given in array form.
    bool is_array_form() const { return array_ != nullptr; }

private:
    std::string missing_message(std::string_view key) const;

    const Value* object_ = nullptr;
    const Value* array_ = nullptr;
    std::string expected_;
    std::vector<std::string_view> keys_;
    std::optional<std::string> error_;
};

// An object under construction, keys in the order they are added.
class Object {
public:
    template <class T>
    Object& add(std::string_view key, T&& v) {
        value_[std::string(key)] = Value(std::forward<T>(v));
        return *this;
    }
    Object& add_f32(std::string_view key, float v) {
        value_[std::string(key)] = f32(v);
        return *this;
    }
    Object& add_value(std::string_view key, Value v) {
        value_[std::string(key)] = std::move(v);
        return *this;
    }
    Value take() { return std::move(value_); }

private:
    Value value_ = Value::object();
};

// Reads a JSON object whose values are all strings ("string map"), refusing anything else.
Result<std::map<std::string, std::string, std::less<>>> parse_string_map(std::string_view text);

}  // namespace ac_core::json
