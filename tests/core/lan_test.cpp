/*
 * Tests the LAN helpers. split_address cuts typed host:port text, and LanWish::from_config turns
 * the stored overlay and lan settings into the mode and choices the LAN side acts on. Mode is read
 * and written by its exact variant name. The cases are tables run in loops, and each failure is
 * tagged with its input or case name.
 */
#include "core/lan.hpp"

#include <gtest/gtest.h>

#include "core/config.hpp"

namespace ac_core::lan {
namespace {

// Surrounding whitespace is trimmed, including non-breaking and ideographic spaces. The port is
// the all-digit tail after the last colon and is kept as text, so 99999 and 007 pass unchecked. A
// trailing colon or non-digits leave the whole text as the host, and "::1" cuts at its last colon.
TEST(SplitAddress, cuts_at_the_last_colon_before_digits) {
    struct Case {
        const char* text;
        const char* host;
        const char* port;
    };
    const Case cases[] = {
        {"  192.168.1.20:9001 \t", "192.168.1.20", "9001"},
        {"friend-pc", "friend-pc", ""},
        {"friend-pc:", "friend-pc:", ""},
        {"host:90a1", "host:90a1", ""},
        {"[::1]:9001", "[::1]", "9001"},
        {"::1", ":", "1"},
        {"a:b:123", "a:b", "123"},
        {"host:99999", "host", "99999"},
        {"host:007", "host", "007"},
        {"\u00A0host:1\u3000", "host", "1"},
        {"", "", ""},
        {"   ", "", ""},
    };
    for (const auto& c : cases) {
        const HostPort hp = split_address(c.text);
        EXPECT_EQ(hp.host, c.host) << c.text;
        EXPECT_EQ(hp.port, c.port) << c.text;
    }
}

struct WishCase {
    const char* name;
    bool broadcast_enabled;
    const char* to;
    bool receive_enabled;
    const char* from;
    Mode stored;
    Mode expected;
};

// A side counts only when it is switched on and its address is not blank. With neither side, the
// mode is Off whatever was stored. With both sides, the mode is Both even over a stored OnAir;
// with only receiving it is Watch. With only sending, a stored OnAir is kept and anything else
// becomes Share.
TEST(LanWish, mode_follows_switches_and_addresses) {
    const WishCase cases[] = {
        {"nothing", true, "", true, "", Mode::Both, Mode::Off},
        {"blank sending address", true, "   ", false, "", Mode::Share, Mode::Off},
        {"sending switched off", false, "pc:9001", false, "", Mode::Share, Mode::Off},
        {"stored watch while only sending", true, "pc:9001", true, "", Mode::Watch, Mode::Share},
        {"stored on air while only sending", true, "pc:9001", false, "0.0.0.0:9001", Mode::OnAir,
         Mode::OnAir},
        {"stored off while only sending", true, "pc:9001", true, " ", Mode::Off, Mode::Share},
        {"on air with both sides", true, "pc:9001", true, "0.0.0.0:9001", Mode::OnAir, Mode::Both},
        {"only watching", false, "pc:9001", true, "0.0.0.0:9001", Mode::Share, Mode::Watch},
    };
    for (const auto& c : cases) {
        config::AppConfig cfg;
        cfg.overlay.broadcast_enabled = c.broadcast_enabled;
        cfg.overlay.broadcast_to = c.to;
        cfg.overlay.receive_enabled = c.receive_enabled;
        cfg.overlay.receive_from = c.from;
        cfg.lan.mode = c.stored;
        EXPECT_EQ(LanWish::from_config(cfg).mode, c.expected) << c.name;
    }
}

// Addresses and the name are copied with their spaces, leaving trimming to later steps.
// show_session false clears only panel entry 2, and the other entries stay true.
TEST(LanWish, copies_the_choices_untrimmed) {
    config::AppConfig cfg;
    cfg.overlay.broadcast_to = " pc:9001 ";
    cfg.overlay.broadcast_name = "Anna ";
    cfg.overlay.receive_from = "0.0.0.0:9001";
    cfg.overlay.show_session = false;
    cfg.lan.share_hz = 12.5f;
    cfg.lan.quiet_after_s = 7.0f;
    cfg.lan.only_on_track = true;
    cfg.lan.announce = false;
    const LanWish w = LanWish::from_config(cfg);
    EXPECT_EQ(w.to, " pc:9001 ");
    EXPECT_EQ(w.name, "Anna ");
    EXPECT_EQ(w.from, "0.0.0.0:9001");
    EXPECT_EQ(w.share_hz, 12.5f);
    EXPECT_EQ(w.quiet_after_s, 7.0f);
    EXPECT_EQ(w.panel, (std::array<bool, 5>{true, true, false, true, true}));
    EXPECT_TRUE(w.only_on_track);
    EXPECT_FALSE(w.announce);
}

// The listed names map to values 0 through 4 in order, and enum_value writes the same names back.
// The lower-case "onair" is refused with the full list of names.
TEST(LanMode, read_by_exact_variant_name) {
    const char* names[] = {"Off", "Share", "OnAir", "Watch", "Both"};
    for (int i = 0; i < 5; ++i) {
        Mode m = Mode::Off;
        EXPECT_FALSE(json::decode(json::Value(names[i]), m)) << names[i];
        EXPECT_EQ(static_cast<int>(m), i);
        EXPECT_EQ(json::enum_value(m), names[i]);
    }
    Mode m = Mode::Off;
    const auto e = json::decode(json::Value("onair"), m);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e,
              "unknown variant `onair`, expected one of `Off`, `Share`, `OnAir`, `Watch`, `Both`");
}

}  // namespace
}  // namespace ac_core::lan
