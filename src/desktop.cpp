/*
 * Builds the desktop entry text and a PNG of the program icon and writes both under the XDG data
 * folder. refresh finds the folder through data_folder, needs a known executable path, and passes
 * each path and content to write_if_changed. png wraps the image rows in a zlib stream of stored
 * deflate blocks inside one IDAT chunk, using the CRC-32 and Adler-32 helpers, and exec_argument
 * escapes the path for the Exec key.
 */
#include "src/desktop.hpp"

#include <array>
#include <cstdint>
#include <fstream>

#include <fmt/format.h>

#include "core/util/read_file.hpp"
#include "core/util/unicode.hpp"

namespace kerbwright::desktop {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1a\n";
// The explicit length 12 is needed because the bytes begin with NULs, where a plain literal
// conversion would stop; it is a whole chunk with its CRC, so png appends it as it stands.
constexpr std::string_view IEND{"\x00\x00\x00\x00IEND\xAE\x42\x60\x82", 12};
// A stored deflate block's length field is 16 bits.
constexpr std::size_t LONGEST_BLOCK = 65535;
// Characters the Desktop Entry Specification reserves in an Exec argument.
constexpr std::string_view RESERVED = " \t\n\"'\\><~|&;$*?#()`";

// Table-driven CRC-32 as PNG chunks carry it: entry n is byte n after eight shift-and-xor steps.
std::array<std::uint32_t, 256> crc_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

// Runs over type then data, so chunk needs no concatenated copy.
std::uint32_t crc32(std::string_view a, std::string_view b) {
    static const auto table = crc_table();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::string_view part : {a, b})
        for (unsigned char byte : part) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Both sums are reduced modulo 65521 after every byte, so they never overflow 32 bits.
std::uint32_t adler32(std::string_view data) {
    std::uint32_t a = 1, b = 0;
    for (unsigned char byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void put_be32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Deflate's block lengths are little-endian, unlike PNG's big-endian fields.
void put_le16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Written directly, replacing the file in place; only when it is missing, unreadable or differs.
void write_if_changed(const fs::path& path, const std::string& content, bool as_text) {
    // A missing or unreadable file yields no value and so is always written; write failures go
    // unreported.
    auto old = as_text ? ac_core::read_file_utf8(path) : ac_core::read_file_bytes(path);
    if (old && *old == content) return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

}  // namespace

void chunk(std::string& out, std::string_view type, std::string_view data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    out += type;
    out += data;
    put_be32(out, crc32(type, data));
}

std::string png(const icon::Image& image) {
    std::string header;
    put_be32(header, static_cast<std::uint32_t>(image.width));
    put_be32(header, static_cast<std::uint32_t>(image.height));
    header += std::string_view("\x08\x06\x00\x00\x00", 5);

    std::string filtered;
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // Each row gets a leading filter byte of zero, leaving the pixel bytes as they are; rgba
        // must hold width × height × 4 bytes.
        filtered += '\0';
        filtered.append(reinterpret_cast<const char*>(image.rgba.data()) + y * row, row);
    }
    std::string z = "\x78\x01";
    // The at == 0 test still emits one zero-length final block for an empty image. Only the block
    // reaching the end is flagged final, and LEN is followed by its one's complement. The 64 × 64
    // icon has 64 rows of 1 + 256 bytes, 16448 in all, so one final block.
    for (std::size_t at = 0; at < filtered.size() || at == 0; at += LONGEST_BLOCK) {
        const std::size_t len = std::min(LONGEST_BLOCK, filtered.size() - at);
        z += (at + len >= filtered.size()) ? '\x01' : '\x00';
        put_le16(z, static_cast<std::uint16_t>(len));
        put_le16(z, static_cast<std::uint16_t>(~len & 0xFFFF));
        z.append(filtered, at, len);
        if (filtered.empty()) break;
    }
    put_be32(z, adler32(filtered));

    std::string out(SIGNATURE);
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    out += IEND;
    return out;
}

std::optional<fs::path> data_folder(const ac_core::EnvLookup& env) {
    // A relative or unset XDG_DATA_HOME falls through to HOME.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && xdg->starts_with('/')) return fs::path(*xdg);
    if (auto home = env("HOME")) return fs::path(*home) / ".local/share";
    return std::nullopt;
}

std::string exec_argument(std::string_view path) {
    const std::string text = ac_core::unicode::replace_invalid(path);
    // One reserved character anywhere makes the whole argument quoted.
    const bool quote = text.find_first_of(RESERVED) != std::string::npos;
    std::string arg;
    for (char c : text) {
        // Percent signs are always doubled, quoted or not.
        if (c == '%') {
            arg += "%%";
            continue;
        }
        // Inside quotes these four take a backslash; the string escapes then apply to the result.
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
        arg += c;
    }
    std::string out;
    // The entry file's string escapes apply on top of the quoting: a path a b\c is quoted for its
    // space, becomes a b\\c above and a b\\\\c here, then is wrapped in double quotes.
    for (char c : arg) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string entry(const fs::path& executable) {
    return fmt::format(
        "[Desktop Entry]\nType=Application\nName=Kerbwright\n"
        "Comment=Telemetry and race engineering for Assetto Corsa\nExec={}\nIcon={}\n"
        "Terminal=false\nCategories=Game;Utility;\nStartupWMClass={}\n",
        exec_argument(executable.native()), PROGRAM_ID, PROGRAM_ID);
}

fs::path icon_file(const fs::path& data) {
    return data / "icons/hicolor/64x64/apps" / fmt::format("{}.png", PROGRAM_ID);
}

fs::path entry_file(const fs::path& data) {
    return data / "applications" / fmt::format("{}.desktop", PROGRAM_ID);
}

void refresh(const ac_core::EnvLookup& env, const std::optional<fs::path>& executable) {
    const auto data = data_folder(env);
    if (!data || !executable) return;
    std::error_code ec;
    const auto icon_path = icon_file(*data);
    // A failure here skips only the icon; the call below resets ec, clearing it on success, so the
    // entry is still tried.
    if (fs::create_directories(icon_path.parent_path(), ec); !ec)
        write_if_changed(icon_path, png(icon::icon()), false);
    const auto entry_path = entry_file(*data);
    fs::create_directories(entry_path.parent_path(), ec);
    if (ec) return;
    write_if_changed(entry_path, entry(*executable), true);
}

}  // namespace kerbwright::desktop
