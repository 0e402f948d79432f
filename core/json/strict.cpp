/*
 * Strict JSON reading, writing and error messages. parse drives nlohmann's SAX parser over a
 * CountingIter, whose steps keep a shared cursor just past the last character read. Builder
 * assembles the tree from the events, refusing duplicate keys, non-finite numbers and nesting past
 * the limit. A refusal or syntax fault leaves a message and an offset in Builder, which parse can
 * turn into a line and column. The rest writes values back out, words type and variant errors,
 * decodes scalars with range checks and reads records given as objects or positional arrays.
 */
#include "core/json/strict.hpp"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

namespace ac_core::json {
namespace {

// Input iterator that tells the parser's position to whoever holds `cursor`, so that errors
// found while building the tree (duplicate keys, depth) can name a line and column.
struct CountingIter {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // p is the read position; cursor, when set, receives p after each step, and copies of the
    // iterator share it, so the end iterator needs none.
    const char* p = nullptr;
    const char** cursor = nullptr;

    reference operator*() const { return *p; }
    CountingIter& operator++() {
        ++p;
        if (cursor) *cursor = p;
        return *this;
    }
    CountingIter operator++(int) {
        CountingIter old = *this;
        ++*this;
        return old;
    }
    // Equality compares positions only, so the parser stops when the advancing iterator reaches
    // the end one.
    bool operator==(const CountingIter& o) const { return p == o.p; }
    bool operator!=(const CountingIter& o) const { return p != o.p; }
};

enum class Frame { Object, Array };

// Builds the tree, refusing duplicate keys and excessive nesting.
class Builder {
public:
    Builder(std::size_t max_depth, const char** cursor, const char* begin)
        : max_depth_(max_depth), cursor_(cursor), begin_(begin) {}

    bool null() { return put(Value(nullptr)); }
    bool boolean(bool v) { return put(Value(v)); }
    bool number_integer(Value::number_integer_t v) { return put(Value(v)); }
    bool number_unsigned(Value::number_unsigned_t v) { return put(Value(v)); }
    bool number_float(Value::number_float_t v, const std::string&) {
        // A non-finite value is refused because JSON text has no spelling for it, so it could not
        // be written back.
        if (!std::isfinite(v)) return refuse("number out of range");
        return put(Value(v));
    }
    bool string(std::string& v) { return put(Value(std::move(v))); }
    // Binary values have no JSON text form; one is refused as if no value were there.
    bool binary(Value::binary_t&) { return refuse("expected value"); }

    bool start_object(std::size_t) {
        if (!open(Value::object())) return false;
        frames_.push_back(Frame::Object);
        return true;
    }
    // The key is checked against the object built so far, so {"a":1,"a":2} stops with "duplicate
    // field `a`" near the second key.
    bool key(std::string& k) {
        Value& obj = *stack_.back();
        if (obj.contains(k)) return refuse(fmt::format("duplicate field `{}`", k));
        // Held until the next put or open stores the value under it.
        pending_key_ = std::move(k);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) {
        if (!open(Value::array())) return false;
        frames_.push_back(Frame::Array);
        return true;
    }
    bool end_array() { return close(); }

    // position counts characters read, so the offending one is at position - 1 (0 stays 0);
    // returning false ends the parse.
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) {
        error_ = syntax_message(ex.what(), last_token);
        error_offset_ = position > 0 ? position - 1 : 0;
        return false;
    }

    Value take() { return std::move(root_); }
    const std::string& error() const { return error_; }
    std::size_t error_offset() const { return error_offset_; }

private:
    // With no container open the value is the whole document, as for a top-level 3 or "x".
    bool put(Value v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return true;
        }
        Value& top = *stack_.back();
        if (frames_.back() == Frame::Object)
            top[pending_key_] = std::move(v);
        else
            top.push_back(std::move(v));
        return true;
    }

    // Refused once max_depth containers are open: with max_depth 2, "[[[1]]]" fails at the third
    // "[". The child's address is taken after it is stored in its parent. It stays valid because
    // only the innermost open container grows, and a parent array gets its next element only after
    // this child is closed.
    bool open(Value container) {
        if (stack_.size() >= max_depth_) return refuse("recursion limit exceeded");
        if (stack_.empty()) {
            root_ = std::move(container);
            stack_.push_back(&root_);
            return true;
        }
        Value& top = *stack_.back();
        Value* child;
        if (frames_.back() == Frame::Object) {
            top[pending_key_] = std::move(container);
            child = &top[pending_key_];
        } else {
            top.push_back(std::move(container));
            child = &top.back();
        }
        stack_.push_back(child);
        return true;
    }

    // Both stacks are popped together, keeping one frame per open container.
    bool close() {
        stack_.pop_back();
        frames_.pop_back();
        return true;
    }

    // The cursor sits one past the last character read, so one is taken off to point at that
    // character; at offset 0 nothing is taken.
    bool refuse(std::string message) {
        error_ = std::move(message);
        error_offset_ = static_cast<std::size_t>(*cursor_ - begin_);
        if (error_offset_ > 0) --error_offset_;
        return false;
    }

    // nlohmann's words for a syntax fault, told in the words the program's files use.
    std::string syntax_message(std::string_view what, const std::string& last_token) const {
        auto has = [&](std::string_view s) { return what.find(s) != std::string_view::npos; };
        const bool in_object = !frames_.empty() && frames_.back() == Frame::Object;
        const bool in_array = !frames_.empty() && frames_.back() == Frame::Array;
        if (has("number overflow")) return "number out of range";
        if (has("control character")) return "control character (\\u0000-\\u001F) found while parsing a string";
        if (has("unexpected end of input") || has("missing closing quote")) {
            if (!last_token.empty() && last_token.front() == '"') return "EOF while parsing a string";
            if (in_object) return "EOF while parsing an object";
            if (in_array) return "EOF while parsing a list";
            return "EOF while parsing a value";
        }
        if (has("expected end of input")) return "trailing characters";
        if (has("invalid string") || has("escape")) return "invalid escape";
        if (has("invalid number")) return "invalid number";
        if (has("invalid literal")) {
            // A bad literal that starts with a digit or minus is reported as a number.
            const bool numeric = !last_token.empty() &&
                                 (std::isdigit(static_cast<unsigned char>(last_token[0])) || last_token[0] == '-');
            return numeric ? "invalid number" : "expected value";
        }
        if (has("expected string literal")) return has("unexpected '}'") ? "trailing comma" : "key must be a string";
        if (in_array && has("unexpected ']'")) return "trailing comma";
        if (has("expected ':'")) return "expected `:`";
        if (in_object && has("expected '}'")) return "expected `,` or `}`";
        if (in_array && has("expected ']'")) return "expected `,` or `]`";
        return "expected value";
    }

    std::size_t max_depth_;
    const char** cursor_;
    const char* begin_;
    Value root_;
    std::vector<Value*> stack_;
    std::vector<Frame> frames_;
    std::string pending_key_;
    std::string error_;
    std::size_t error_offset_ = 0;
};

std::string format_float(double d) {
    // Same shortest form the writer uses.
    return Value(d).dump();
}

Result<std::string> dump_checked(const Value& v, int indent) {
    try {
        // The strict handler throws on a string that is not valid UTF-8, and that becomes this
        // failure instead of an exception.
        return v.dump(indent, ' ', false, Value::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        return fail("text contains invalid UTF-8 characters");
    }
}

}  // namespace

// The cursor starts at the text's start, so a refusal before any step gives offset 0.
Result<Value> parse(std::string_view text, ParseOptions options) {
    const char* begin = text.data();
    const char* cursor = begin;
    Builder builder(options.max_depth, &cursor, begin);
    CountingIter first{begin, &cursor};
    CountingIter last{begin + text.size(), nullptr};
    bool ok = false;
    try {
        // strict true demands that only white space follow the one value; false leaves comments as
        // syntax errors.
        ok = Value::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true,
                              false);
    } catch (const nlohmann::json::exception& e) {
        // Library exceptions that escape the SAX handling come back as their message.
        return fail(e.what());
    }
    if (!ok) {
        // The fallback covers a stop that left no message.
        std::string message = builder.error().empty() ? "expected value" : builder.error();
        if (options.with_position) message += position_suffix(text, builder.error_offset());
        return fail(std::move(message));
    }
    return builder.take();
}

std::string position_suffix(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    std::size_t column = offset - line_start + 1;
    return fmt::format(" at line {} column {}", line, column);
}

// The replace handler writes invalid UTF-8 as U+FFFD rather than throwing, so these never fail;
// indent -1 gives one line. The checked forms report such text instead.
std::string dump_pretty(const Value& v) { return v.dump(2, ' ', false, Value::error_handler_t::replace); }
std::string dump_compact(const Value& v) { return v.dump(-1, ' ', false, Value::error_handler_t::replace); }
Result<std::string> checked_dump_pretty(const Value& v) { return dump_checked(v, 2); }
Result<std::string> checked_dump_compact(const Value& v) { return dump_checked(v, -1); }

Value f32(float v) {
    // JSON has no infinity or NaN, so they are written as null.
    if (!std::isfinite(v)) return Value(nullptr);
    // The shortest text that reads back to this float, held as the double it spells, so the
    // writer prints exactly that text ("27.1", not "27.100000381469727").
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0.0;
    std::from_chars(buf, res.ptr, d);
    return Value(d);
}

Value f64(double v) {
    if (!std::isfinite(v)) return Value(nullptr);
    return Value(v);
}

// Strings are quoted and escaped as JSON, and floats use the writer's shortest form, so a message
// shows the value as the file would spell it.
std::string describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return fmt::format("boolean `{}`", v.get<bool>());
        case Value::value_t::number_integer: return fmt::format("integer `{}`", v.get<std::int64_t>());
        case Value::value_t::number_unsigned: return fmt::format("integer `{}`", v.get<std::uint64_t>());
        case Value::value_t::number_float: return fmt::format("floating point `{}`", format_float(v.get<double>()));
        case Value::value_t::string: return fmt::format("string {}", Value(v.get_ref<const std::string&>())
                                                                      .dump(-1, ' ', false, Value::error_handler_t::replace));
        case Value::value_t::array: return "sequence";
        case Value::value_t::object: return "map";
        default: return "value";
    }
}

// A string where a boolean is wanted gives "invalid type: string \"x\", expected a boolean".
std::string invalid_type(const Value& v, std::string_view expected) {
    return fmt::format("invalid type: {}, expected {}", describe(v), expected);
}

// Three or more names are listed in full: got "d" with a, b, c gives "unknown variant `d`,
// expected one of `a`, `b`, `c`".
std::string unknown_variant(std::string_view got, const std::vector<std::string_view>& names) {
    std::string expected;
    if (names.empty()) {
        expected = "no variants";
    } else if (names.size() == 1) {
        expected = fmt::format("`{}`", names[0]);
    } else if (names.size() == 2) {
        expected = fmt::format("`{}` or `{}`", names[0], names[1]);
    } else {
        expected = "one of ";
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i) expected += ", ";
            expected += fmt::format("`{}`", names[i]);
        }
    }
    return fmt::format("unknown variant `{}`, expected {}", got, expected);
}

namespace {

// Shared by every unsigned width; name is the type named in messages, so 300 decoded as u8 gives
// "invalid value: integer `300`, expected u8".
template <class T>
std::optional<std::string> decode_unsigned(const Value& v, T& out, std::string_view name) {
    if (v.is_number_unsigned()) {
        auto x = v.get<std::uint64_t>();
        if (x > std::numeric_limits<T>::max())
            return fmt::format("invalid value: integer `{}`, expected {}", x, name);
        out = static_cast<T>(x);
        return std::nullopt;
    }
    if (v.is_number_integer())  // negative: nlohmann keeps non-negative integers unsigned
        return fmt::format("invalid value: integer `{}`, expected {}", v.get<std::int64_t>(), name);
    return invalid_type(v, name);
}

template <class T>
std::optional<std::string> decode_signed(const Value& v, T& out, std::string_view name) {
    if (v.is_number_unsigned()) {
        auto x = v.get<std::uint64_t>();
        // The maximum is cast to 64-bit unsigned so both sides compare as unsigned; for i64, any
        // value above its maximum is refused here.
        if (x > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
            return fmt::format("invalid value: integer `{}`, expected {}", x, name);
        out = static_cast<T>(x);
        return std::nullopt;
    }
    if (v.is_number_integer()) {
        auto x = v.get<std::int64_t>();
        if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max())
            return fmt::format("invalid value: integer `{}`, expected {}", x, name);
        out = static_cast<T>(x);
        return std::nullopt;
    }
    return invalid_type(v, name);
}

}  // namespace

std::optional<std::string> decode(const Value& v, bool& out) {
    if (!v.is_boolean()) return invalid_type(v, "a boolean");
    out = v.get<bool>();
    return std::nullopt;
}
std::optional<std::string> decode(const Value& v, std::uint8_t& out) { return decode_unsigned(v, out, "u8"); }
std::optional<std::string> decode(const Value& v, std::uint16_t& out) { return decode_unsigned(v, out, "u16"); }
std::optional<std::string> decode(const Value& v, std::uint32_t& out) { return decode_unsigned(v, out, "u32"); }
std::optional<std::string> decode(const Value& v, std::uint64_t& out) { return decode_unsigned(v, out, "u64"); }
std::optional<std::string> decode(const Value& v, std::int32_t& out) { return decode_signed(v, out, "i32"); }
std::optional<std::string> decode(const Value& v, std::int64_t& out) { return decode_signed(v, out, "i64"); }

// Any number, integer or float, is accepted and narrowed to float, losing precision without an
// error.
std::optional<std::string> decode(const Value& v, float& out) {
    if (!v.is_number()) return invalid_type(v, "f32");
    out = static_cast<float>(v.get<double>());
    return std::nullopt;
}
std::optional<std::string> decode(const Value& v, double& out) {
    if (!v.is_number()) return invalid_type(v, "f64");
    out = v.get<double>();
    return std::nullopt;
}
std::optional<std::string> decode(const Value& v, std::string& out) {
    if (!v.is_string()) return invalid_type(v, "a string");
    out = v.get_ref<const std::string&>();
    return std::nullopt;
}

// Takes an object whose fields are found by name or, when form allows, an array matched to keys_
// by position. Anything else fails with an invalid-type message naming expected, and an array
// longer than keys_ fails with "trailing characters".
Record::Record(const Value& v, std::string_view expected, std::initializer_list<std::string_view> keys,
               Form form)
    : expected_(expected), keys_(keys) {
    if (v.is_object()) {
        object_ = &v;
    } else if (v.is_array() && form == Form::ObjectOrArray) {
        array_ = &v;
        if (v.size() > keys_.size()) fail("trailing characters");
    } else {
        fail(invalid_type(v, expected_));
    }
}

// In the array form the key's index in keys_ picks the element: keys x, y, z on [1, 2] give null
// for z. An unknown key gives null too.
const Value* Record::find(std::string_view key) const {
    if (object_) {
        auto it = object_->find(key);
        return it == object_->end() ? nullptr : &*it;
    }
    if (array_) {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key) return i < array_->size() ? &(*array_)[i] : nullptr;
    }
    return nullptr;
}

// With keys x, y, z and [1, 2] the message is "invalid length 2, expected <expected> with 3
// elements".
std::string Record::missing_message(std::string_view key) const {
    if (array_)
        return fmt::format("invalid length {}, expected {} with {} elements", array_->size(), expected_,
                           keys_.size());
    return fmt::format("missing field `{}`", key);
}

// The strict parse already refuses duplicate keys; the result is sorted by key and looked up by
// string_view.
Result<std::map<std::string, std::string, std::less<>>> parse_string_map(std::string_view text) {
    auto parsed = parse(text, ParseOptions{.with_position = true});
    if (!parsed) return parsed.error();
    const Value& v = *parsed;
    if (!v.is_object()) return fail(invalid_type(v, "a map"));
    std::map<std::string, std::string, std::less<>> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (!it.value().is_string()) return fail(invalid_type(it.value(), "a string"));
        out.emplace(it.key(), it.value().get_ref<const std::string&>());
    }
    return out;
}

}  // namespace ac_core::json
