/*
 * Turns a text document into one pasteable line and back. pack joins with dots the magic, the
 * kind, the first eight characters of the text's digest as a check, and the zlib-compressed text
 * in unpadded URL-safe Base64. unpack undoes this in order: it trims and splits on dots, checks
 * the part count, magic and kind, decodes Base64, inflates under a size cap, requires valid UTF-8
 * and compares the check with a fresh digest. Each failure becomes one sentence for the user, so a
 * wrong kind, a damaged payload and a mismatched check are told apart.
 */
#include "src/share.hpp"

#include <zlib.h>

#include <array>
#include <vector>

#include <fmt/format.h>

#include "core/lan.hpp"
#include "core/util/unicode.hpp"
#include "src/update/digest.hpp"

namespace kerbwright::share {
namespace {

using ac_core::fail;

// The index of each symbol is its 6-bit value; sextet is the exact inverse, so the two must change
// together.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::string_view DAMAGED = "that line is damaged — copy the whole of it, in one piece";

// Any other character gives -1, including '=' padding, '+' and '/', so standard Base64 is refused.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Compresses at level 9 into a buffer sized by compressBound, then shrinks it to the written
// length; on a zlib error the raw text is returned uncompressed.
std::string compress(std::string_view text) {
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    if (rc != Z_OK) return std::string(text);
    out.resize(size);
    return out;
}

// Inflates one complete zlib stream; fails when it is not one, is cut short or grows past the cap.
ac_core::Result<std::string> inflate_capped(std::string_view bytes) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return fail("cannot start inflating");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    std::array<char, 16384> chunk;
    int rc = Z_OK;
    // Each pass inflates into the reused 16 KiB chunk and appends what was written; the loop ends
    // on stream end, on any zlib error, or when a check below overwrites rc.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk.data(), chunk.size() - z.avail_out);
        // Past MAX_TEXT (1 MiB) rc is forced to an error, so a small payload cannot grow without
        // bound; all input used with output room left and no stream end means the data was cut
        // short.
        if (out.size() > MAX_TEXT) rc = Z_MEM_ERROR;
        else if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) rc = Z_BUF_ERROR;  // cut short
    }
    // Also requires all input consumed, so bytes trailing a complete stream are refused.
    bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    // The stream is ended before either return, on the failing path as well.
    inflateEnd(&z);
    if (!whole) return fail("not a complete zlib stream");
    return out;
}

// Keeps empty pieces: "a..b" gives three parts and "" gives one, so unpack's count of four catches
// stray or missing dots.
std::vector<std::string_view> split_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        auto dot = s.find('.', start);
        parts.push_back(s.substr(start, dot == std::string_view::npos ? s.npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

}  // namespace

// Three bytes become four symbols, high bits first; a tail of one byte gives two symbols and of
// two bytes three, with no padding.
std::string base64url_encode(std::string_view bytes) {
    std::string out;
    // (n*4+2)/3 is ceil(4n/3), the exact unpadded length: 4 bytes give 18/3 = 6 symbols.
    out.reserve((bytes.size() * 4 + 2) / 3);
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        for (int s = 18; s >= 0; s -= 6) out.push_back(ALPHABET[(v >> s) & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        unsigned v = at(i) << 16;
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
    } else if (rest == 2) {
        unsigned v = at(i) << 16 | at(i + 1) << 8;
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
    }
    return out;
}

ac_core::Result<std::string> base64url_decode(std::string_view text) {
    // The encoder's tails add 2 or 3 symbols, never 1, so a length of 1 mod 4 cannot be valid.
    if (text.size() % 4 == 1) return fail("invalid length");
    std::string out;
    out.reserve(text.size() * 3 / 4);
    unsigned acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = sextet(c);
        if (v < 0) return fail("invalid symbol");
        // acc keeps only the low 24 bits; a byte is emitted whenever at least 8 undrained bits are
        // held.
        acc = (acc << 6 | static_cast<unsigned>(v)) & 0xffffff;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xff));
        }
    }
    // Leftover bits must be zero so each byte string has one accepted spelling: "AB" leaves 4 bits
    // holding B's value 1, so it fails.
    if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return fail("invalid last symbol");
    return out;
}

std::string pack(std::string_view kind, std::string_view text) {
    // The check is taken from the uncompressed text, so unpack can verify what it finally
    // inflates.
    auto check = update::digest(text).substr(0, 8);
    return fmt::format("{}.{}.{}.{}", MAGIC, kind, check, base64url_encode(compress(text)));
}

ac_core::Result<std::string> unpack(std::string_view kind, std::string_view code) {
    // Trimming first lets a pasted line carry surrounding whitespace or a newline.
    auto parts = split_dots(ac_core::lan::trim(code));
    if (parts.size() != 4 || parts[0] != MAGIC)
        return fail(fmt::format("that is not something this program made — it should start with `{}.`",
                                MAGIC));
    if (parts[1] != kind)
        return fail(fmt::format("that is a `{}`, and this is where a `{}` goes", parts[1], kind));
    auto bytes = base64url_decode(parts[3]);
    if (!bytes) return fail(std::string(DAMAGED));
    auto text = inflate_capped(*bytes);
    // Both a failed inflate and invalid UTF-8 show the same damaged-line sentence.
    if (!text || !ac_core::unicode::valid_utf8(*text)) return fail(std::string(DAMAGED));
    if (!update::digest(*text).starts_with(parts[2]))
        return fail("that line arrived incomplete — chat windows sometimes break a long one in half. "
                    "Copy it again.");
    return std::move(text).value();
}

}  // namespace kerbwright::share
