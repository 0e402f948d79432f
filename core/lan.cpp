/*
 * Trims Unicode white space from UTF-8 text, splits "host:port" text and derives the network wish
 * from the settings. trim peels whole code points off the front with decode_front and off the back
 * with white_space_suffix. from_config uses trim only to test whether an address is blank, and the
 * addresses it copies stay untrimmed.
 */
#include "core/lan.hpp"

#include <cstdint>

#include "core/config.hpp"

namespace ac_core::lan {
namespace {

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Length of a well-formed UTF-8 sequence starting at `s[0]` and its code point; length 0 when the
// bytes are not one.
std::pair<std::size_t, char32_t> decode_front(std::string_view s) {
    // Callers pass non-empty text, because s[0] is read without a check.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return {1, b0};
    const std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
    if (len == 0 || len > s.size()) return {0, 0};
    // Keeps the payload bits of the lead byte, then each continuation byte adds six more. For
    // example, with len 2 the mask is 0xFF >> 3 = 0x1F.
    char32_t c = b0 & (0xFF >> (len + 1));
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        c = (c << 6) | (b & 0x3F);
    }
    return {len, c};
}

// The white-space characters are at most three bytes long.
std::size_t white_space_suffix(std::string_view s) {
    // The first length whose bytes decode to exactly that length decides the answer. For example,
    // text ending in U+3000 (E3 80 80) fails at 1 and 2 bytes and matches at 3.
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len) {
        const auto [n, c] = decode_front(s.substr(s.size() - len));
        if (n == len) return is_white_space(c) ? len : 0;
    }
    return 0;
}

}  // namespace

std::string_view trim(std::string_view text) {
    while (!text.empty()) {
        const auto [n, c] = decode_front(text);
        // A malformed sequence counts as non-space and stops the trim.
        if (n == 0 || !is_white_space(c)) break;
        text.remove_prefix(n);
    }
    while (!text.empty()) {
        const std::size_t n = white_space_suffix(text);
        if (n == 0) break;
        text.remove_suffix(n);
    }
    return text;
}

HostPort split_address(std::string_view text) {
    const std::string_view t = trim(text);
    // The cut is at the last colon, so "::1:9000" gives host "::1" and port "9000". "host:" has no
    // digits after the colon, so the whole text stays the host.
    const auto colon = t.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view port = t.substr(colon + 1);
        bool digits = !port.empty();
        for (char c : port) digits = digits && c >= '0' && c <= '9';
        if (digits) return {std::string(t.substr(0, colon)), std::string(port)};
    }
    return {std::string(t), {}};
}

LanWish LanWish::from_config(const config::AppConfig& config) {
    const auto& o = config.overlay;
    const auto& l = config.lan;
    LanWish w;
    w.to = o.broadcast_to;
    w.name = o.broadcast_name;
    w.from = o.receive_from;
    w.share_hz = l.share_hz;
    w.quiet_after_s = l.quiet_after_s;
    w.panel = {o.show_telemetry, o.show_engineer, o.show_session, o.show_timing, o.show_fuel};
    w.only_on_track = l.only_on_track;
    w.announce = l.announce;

    const bool sending = o.broadcast_enabled && !trim(o.broadcast_to).empty();
    const bool watching = o.receive_enabled && !trim(o.receive_from).empty();
    // Sending alone keeps a stored Share or OnAir mode and turns any other stored mode into Share.
    if (sending && watching) w.mode = Mode::Both;
    else if (sending) w.mode = (l.mode == Mode::Share || l.mode == Mode::OnAir) ? l.mode : Mode::Share;
    else if (watching) w.mode = Mode::Watch;
    else w.mode = Mode::Off;
    return w;
}

}  // namespace ac_core::lan
