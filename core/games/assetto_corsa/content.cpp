/*
 * Shared helpers for reading the game's content files: whole-file reads, trimming,
 * case-insensitive lookup in a folder, strict and loose number parsing, numeric pairs from JSON,
 * control-character cleanup and Unicode upper casing. The functions keep no state. extract_number
 * and pairs_of build on parse_number, and read_utf8 builds on read_file and refuses invalid UTF-8.
 */
#include "core/games/assetto_corsa/content.hpp"

#include <charconv>
#include <limits>
#include <fstream>
#include <iterator>
#include <system_error>

#include <utf8proc.h>

#include "kn5/text.hpp"

namespace ac_core::games::assetto_corsa::content {

namespace fs = std::filesystem;

std::string_view trim(std::string_view s) {
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::string path_text(const fs::path& path) { return kn5::text::lossy_utf8(path.native()); }

std::optional<fs::path> find_case_insensitive(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    // An error opening or advancing the iterator ends the search as not found; the first matching
    // entry in directory order wins, and the file system decides that order.
    for (; !ec && it != end; it.increment(ec)) {
        std::string entry = kn5::text::lossy_utf8(it->path().filename().native());
        if (kn5::text::equal_ascii_nocase(entry, name)) return folder / it->path().filename();
    }
    return std::nullopt;
}

std::optional<float> parse_number(std::string_view text) {
    std::string_view s = trim(text);
    // The scan below checks the whole grammar by hand before from_chars runs, so forms from_chars
    // would otherwise take, such as "inf", "nan" or hex, are refused.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    auto take_digits = [&] {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
            ++digits;
        }
    };
    take_digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        take_digits();
    }
    // digits counts integer and fraction digits together, so "5." and ".5" pass but "." and "-" do
    // not.
    if (digits == 0) return std::nullopt;
    bool negative_exponent = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative_exponent = s[i++] == '-';
        std::size_t before = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        // An exponent marker needs at least one digit, so "1e" and "1e+" are refused.
        if (i == before) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    // from_chars is locale-blind; it takes no "+" of its own.
    std::string_view body = s[0] == '+' ? s.substr(1) : s;
    double v = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
    // Out of range means the magnitude over- or underflows a double: "1e-400" gives 0 with its
    // sign kept, and "-1e400" gives minus infinity.
    if (ec == std::errc::result_out_of_range) {
        float sign = body[0] == '-' ? -1.0f : 1.0f;
        return negative_exponent ? sign * 0.0f : sign * std::numeric_limits<float>::infinity();
    }
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return static_cast<float>(v);
}

std::optional<float> extract_number(std::string_view text) {
    std::string kept;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == '.') kept += c;
    std::size_t dots = 0;
    for (char c : kept) dots += c == '.';
    if (dots > 1) return std::nullopt;
    return parse_number(kept);
}

std::vector<std::pair<float, float>> pairs_of(const json::Value& values) {
    std::vector<std::pair<float, float>> out;
    if (!values.is_array()) return out;
    auto number = [](const json::Value& v) -> std::optional<float> {
        if (v.is_number()) return v.get<float>();
        if (v.is_string()) return parse_number(v.get_ref<const std::string&>());
        return std::nullopt;
    };
    for (const auto& item : values) {
        // Items after the first two are ignored, and a pair with either value unreadable is
        // dropped rather than filled with zero.
        if (!item.is_array() || item.size() < 2) continue;
        auto a = number(item[0]);
        auto b = number(item[1]);
        if (a && b) out.emplace_back(*a, *b);
    }
    return out;
}

std::string replace_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto b = static_cast<unsigned char>(text[i]);
        // Bytes below 0x20 and DEL are the single-byte controls; U+0080 to U+009F are encoded as
        // 0xC2 followed by 0x80 to 0x9F, and that two-byte pair becomes one space.
        if (b < 0x20 || b == 0x7F) {
            out += ' ';
        } else if (b == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string upper(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(s.size());
    while (left > 0) {
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        if (n <= 0) {  // cannot happen on checked UTF-8; keep the byte
            out += static_cast<char>(*p);
            ++p;
            --left;
            continue;
        }
        utf8proc_uint8_t buf[4];
        // Each code point maps to a single code point, whose encoding is at most four bytes and so
        // fits buf.
        utf8proc_ssize_t w = utf8proc_encode_char(utf8proc_toupper(cp), buf);
        out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(w));
        p += n;
        left -= n;
    }
    return out;
}

std::optional<std::string> read_file(const fs::path& path) {
    std::error_code ec;
    // A directory is refused before opening; an error from this check leaves the decision to the
    // open.
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only a stream error discards the bytes; an empty file gives an empty string.
    if (in.bad()) return std::nullopt;
    return out;
}

std::optional<std::string> read_utf8(const fs::path& path) {
    auto bytes = read_file(path);
    if (!bytes || !kn5::text::valid_utf8(*bytes)) return std::nullopt;
    return bytes;
}

}  // namespace ac_core::games::assetto_corsa::content
