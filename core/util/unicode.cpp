/*
 * Decodes UTF-8 by hand and applies Unicode case through utf8proc's one-code-point mappings. It
 * adds what those cannot express: the upper-case expansions in a local table, the dotted capital
 * I, the Greek final sigma and the extra Lowercase ranges. decode_at is the one decoder behind
 * validation, replacement and the case functions. Each invalid sequence gives one replacement
 * character and advances by at least one byte, so no loop stalls or fails.
 */
#include "core/util/unicode.hpp"

#include <utf8proc.h>

#include <array>
#include <utility>

namespace ac_core::unicode {

namespace {

struct Range {
    char32_t first, last;
};

// Characters with the Lowercase property outside general category Ll.
constexpr std::array OTHER_LOWERCASE{
    Range{0x00AA, 0x00AA}, Range{0x00BA, 0x00BA}, Range{0x02B0, 0x02B8}, Range{0x02C0, 0x02C1},
    Range{0x02E0, 0x02E4}, Range{0x0345, 0x0345}, Range{0x037A, 0x037A}, Range{0x10FC, 0x10FC},
    Range{0x1D2C, 0x1D6A}, Range{0x1D78, 0x1D78}, Range{0x1D9B, 0x1DBF}, Range{0x2071, 0x2071},
    Range{0x207F, 0x207F}, Range{0x2090, 0x209C}, Range{0x2170, 0x217F}, Range{0x24D0, 0x24E9},
    Range{0x2C7C, 0x2C7D}, Range{0xA69C, 0xA69D}, Range{0xA770, 0xA770}, Range{0xA7F8, 0xA7F9},
    Range{0xAB5C, 0xAB5F},
};

// Unconditional upper-case mappings that turn one character into several.
struct Expansion {
    char32_t from;
    std::u32string_view to;
};
// Checked before utf8proc_toupper, by linear scan for each character; the first match wins.
constexpr std::array UPPER_EXPANSIONS{
    Expansion{0x00DF, U"SS"},        Expansion{0x0149, U"\u02BCN"},   Expansion{0x01F0, U"J\u030C"},
    Expansion{0x1E96, U"H\u0331"},   Expansion{0x1E97, U"T\u0308"},   Expansion{0x1E98, U"W\u030A"},
    Expansion{0x1E99, U"Y\u030A"},   Expansion{0x1E9A, U"A\u02BE"},   Expansion{0xFB00, U"FF"},
    Expansion{0xFB01, U"FI"},        Expansion{0xFB02, U"FL"},        Expansion{0xFB03, U"FFI"},
    Expansion{0xFB04, U"FFL"},       Expansion{0xFB05, U"ST"},        Expansion{0xFB06, U"ST"},
    Expansion{0x0587, U"\u0535\u0552"},
};

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t FINAL_SIGMA = 0x03C2;

bool in_ranges(char32_t c, const auto& ranges) {
    for (const auto& r : ranges)
        if (c >= r.first && c <= r.last) return true;
    return false;
}

utf8proc_category_t category(char32_t c) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}

// Cased means upper-case or title-case category, lower-case in the wider sense, or upper-case to
// utf8proc.
bool is_cased(char32_t c) {
    auto cat = category(c);
    return cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LT || is_lowercase(c) ||
           utf8proc_isupper(static_cast<utf8proc_int32_t>(c));
}

// Marks, format characters, modifier letters and symbols, and a few word-internal punctuation
// marks such as the apostrophe, period and colon do not break a word for the sigma test.
bool is_case_ignorable(char32_t c) {
    switch (category(c)) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_SK:
            return true;
        default:
            return c == U'\'' || c == U'.' || c == U':' || c == 0x00B7 || c == 0x2018 || c == 0x2019;
    }
}

std::u32string decode_all(std::string_view text) {
    std::u32string out;
    // Each code point takes at least one byte, so the byte count bounds the result.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = decode_at(text, pos);
        out.push_back(d.code_point);
        pos += d.length;
    }
    return out;
}

// A capital sigma ends a word when a cased letter comes before it and none after it, skipping
// the marks and punctuation that do not break a word.
bool is_final_sigma(const std::u32string& s, std::size_t i) {
    std::size_t j = i;
    bool cased_before = false;
    while (j > 0) {
        char32_t c = s[--j];
        if (is_case_ignorable(c)) continue;
        cased_before = is_cased(c);
        break;
    }
    // Example: in ΟΔΟΣ the last Σ has a cased letter before it and nothing after, so it becomes ς.
    // A lone Σ has nothing cased before it and becomes σ. A following period is skipped as
    // case-ignorable.
    if (!cased_before) return false;
    for (std::size_t k = i + 1; k < s.size(); ++k) {
        if (is_case_ignorable(s[k])) continue;
        return !is_cased(s[k]);
    }
    return true;
}

void append_lower(std::string& out, const std::u32string& s, std::size_t i) {
    char32_t c = s[i];
    // utf8proc_tolower returns a single code point, so the two-code-point lower case of U+0130 is
    // written here.
    if (c == 0x0130) {
        append_utf8(out, U'i');
        append_utf8(out, 0x0307);
    } else if (c == CAPITAL_SIGMA && is_final_sigma(s, i)) {
        append_utf8(out, FINAL_SIGMA);
    } else {
        append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    }
}

}  // namespace

// Requires pos < text.size(). Lead bytes C2 to DF start two-byte forms, E0 to EF three and F0 to
// F4 four. Any other non-ASCII lead, such as C0, C1, F5 or a continuation byte, is invalid with
// length 1.
Decoded decode_at(std::string_view text, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) return {b0, 1, true};

    std::size_t need;
    // Only the second byte's bounds are narrowed: E0 and F0 exclude overlong forms, ED excludes
    // surrogates and F4 excludes values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {REPLACEMENT, 1, false};
    }

    for (std::size_t k = 1; k <= need; ++k) {
        // A sequence cut off by the end counts the bytes already taken: "\xE2\x82" at the end
        // gives length 2.
        if (pos + k >= text.size()) return {REPLACEMENT, k, false};
        unsigned char b = byte(pos + k);
        unsigned char min = k == 1 ? lo : 0x80, max = k == 1 ? hi : 0xBF;
        // The offending byte is not counted, so it is decoded afresh next. "\xE2\x41" gives length
        // 1, then 'A'.
        if (b < min || b > max) return {REPLACEMENT, k, false};
        // Each continuation byte adds six bits.
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, need + 1, true};
}

void append_utf8(std::string& out, char32_t c) {
    // Surrogates and values beyond U+10FFFF cannot be encoded and are written as REPLACEMENT.
    // Example: 0xE9 is below 0x800 and gives the bytes C3 A9.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = REPLACEMENT;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool valid_utf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = decode_at(text, pos);
        if (!d.valid) return false;
        pos += d.length;
    }
    return true;
}

std::string replace_invalid(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = decode_at(text, pos);
        if (d.valid)
            out.append(text.substr(pos, d.length));
        else
            append_utf8(out, REPLACEMENT);
        pos += d.length;
    }
    return out;
}

std::string to_lower(std::string_view text) {
    // The whole text is decoded first because the final-sigma test looks at the neighbouring
    // characters.
    auto s = decode_all(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < s.size(); ++i) append_lower(out, s, i);
    return out;
}

std::string to_upper(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Upper case needs no context, so each code point is mapped alone.
    for (char32_t c : decode_all(text)) {
        bool expanded = false;
        for (const auto& e : UPPER_EXPANSIONS) {
            if (e.from != c) continue;
            for (char32_t t : e.to) append_utf8(out, t);
            expanded = true;
            break;
        }
        if (!expanded)
            append_utf8(out, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))));
    }
    return out;
}

std::string lower_first(std::string_view text) {
    if (text.empty()) return {};
    auto d = decode_at(text, 0);
    std::u32string first(1, d.code_point);
    std::string out;
    // Alone, the first letter has no cased letter before it, so a sigma there is never final.
    append_lower(out, first, 0);
    // The rest is only repaired, not case-mapped.
    out += replace_invalid(text.substr(d.length));
    return out;
}

bool is_lowercase(char32_t c) {
    if (category(c) == UTF8PROC_CATEGORY_LL) return true;
    return in_ranges(c, OTHER_LOWERCASE);
}

bool has_lowercase(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        auto d = decode_at(text, pos);
        // Invalid bytes decode to REPLACEMENT, which is not lower-case, so they never count.
        if (is_lowercase(d.code_point)) return true;
        pos += d.length;
    }
    return false;
}

}  // namespace ac_core::unicode
