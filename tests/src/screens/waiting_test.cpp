/*
 * Tests the placeholder shown while no simulator data arrives. reasons() turns three probes (the
 * game, the bridge status and a mirror flag) into lines of explanation, and Why caches those lines
 * for a second. waiting() draws them under a headline, and from_module draws the banner naming a
 * module screen's source.
 */
#include <gtest/gtest.h>

#include "src/screens/screen.hpp"
#include "src/screens/waiting.hpp"
#include "src/widgets/headless.hpp"

namespace kerbwright::screens {
namespace {

namespace bridge = ac_core::overlay::bridge;

// Builds Probes from fixed answers. asked, when given, counts calls to the game probe so that
// caching can be observed.
Probes probes(bool game, bridge::BridgeStatus status, bool mirror, int* asked = nullptr) {
    return {[=] {
                if (asked) ++*asked;
                return game;
            },
            [=] { return status; }, [=] { return mirror; }};
}

TEST(Waiting, reasons_follow_the_game_and_the_mirror) {
    struct Case {
        bool game;
        bridge::BridgeStatus status;
        bool mirror;
        std::vector<std::string> want;
    };
    // A running game with a running bridge gives no reasons. An unreadable bridge status while the
    // game is down gives only the game line, with nothing said about the bridge.
    const Case cases[] = {
        {false, bridge::NotRunning{}, false,
         {"the game is not running", "no bridge has been fetched — Settings · IN-GAME PANEL"}},
        {false, bridge::NotRunning{}, true,
         {"the game is not running", "the bridge is not running — it starts with the game"}},
        {true, bridge::Outdated{}, true,
         {"the bridge running here is too old to mirror the game — Settings · IN-GAME PANEL"}},
        {true, bridge::Running{}, true, {}},
        {false, bridge::Unreadable{"bad"}, false, {"the game is not running"}},
    };
    for (const Case& c : cases) EXPECT_EQ(reasons(probes(c.game, c.status, c.mirror)), c.want);
}

TEST(Waiting, reasons_are_kept_for_a_second) {
    Why why;
    int asked = 0;
    auto t0 = Why::Clock::now();
    auto first = why.get(t0, probes(false, bridge::Running{}, true, &asked));
    // The game started in between: the same second still shows the old reasons.
    auto again = why.get(t0 + std::chrono::milliseconds(999), probes(true, bridge::Running{}, true, &asked));
    EXPECT_EQ(first, again);
    // asked stays at 1, so the probes did not run again within the second.
    EXPECT_EQ(asked, 1);
    // A clock that went backwards keeps them too.
    why.get(t0 - std::chrono::seconds(5), probes(true, bridge::Running{}, true, &asked));
    EXPECT_EQ(asked, 1);
    // At exactly one second the cache expires: the probes run again, and the now-running game
    // leaves no reasons.
    auto later = why.get(t0 + std::chrono::seconds(1), probes(true, bridge::Running{}, true, &asked));
    EXPECT_TRUE(later.empty());
    EXPECT_EQ(asked, 2);
}

TEST(Waiting, placeholder_draws_the_headline_then_each_reason) {
    widgets::Headless h;
    h.frame([](widgets::Ui& ui) { waiting(ui, {"the game is not running", "second"}); });
    const auto* head = h.recorder().text_op("waiting for the simulator");
    const auto* one = h.recorder().text_op("the game is not running");
    const auto* two = h.recorder().text_op("second");
    ASSERT_TRUE(head && one && two);
    // The headline's recorded width is 18, it starts no higher than 72, and each reason sits below
    // the one before it.
    EXPECT_EQ(head->width, 18.0f);
    EXPECT_LT(head->a.y, one->a.y);
    EXPECT_LT(one->a.y, two->a.y);
    EXPECT_GE(head->a.y, 72.0f);
}

TEST(Banner, a_module_screen_says_whose_it_is) {
    widgets::Headless h;
    // The module name is quoted and the version is prefixed with v inside one fixed sentence.
    h.frame([](widgets::Ui& ui) { from_module(ui, "circuit", "1.2.0"); });
    EXPECT_TRUE(h.recorder().drew_text("MODULE"));
    EXPECT_TRUE(h.recorder().drew_text(
        "this screen is not part of the program — it comes from \"circuit\" v1.2.0, and MODULES is where to turn it off"));
}

}  // namespace
}  // namespace kerbwright::screens
