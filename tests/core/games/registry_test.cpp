/*
 * Checks the game registry: the fixed order and names of six games, and which two carry a
 * supported description with process names and capabilities. It also covers exact-id lookup with
 * fallback to assetto_corsa, stepping between supported games, and detecting a running game from a
 * process probe plus its page file. The last tests build a data source for the resolved game. The
 * detection and source tests write page files into a temporary folder through the page fixture.
 */
#include "core/games/registry.hpp"

#include <cstdio>
#include <set>

#include <gtest/gtest.h>

#include "core/games/assetto_corsa/shm.hpp"
#include "tests/core/games/page_fixture.hpp"

namespace ac_core::games::registry {
namespace {

using games::testing::Pages;
using games::testing::TempDir;

TEST(Registry, lists_six_games_in_order_two_of_them_supported) {
    const char* ids[] = {"assetto_corsa",    "assetto_corsa_competizione", "assetto_corsa_evo",
                         "iracing",          "rfactor2",                   "le_mans_ultimate"};
    const char* shorts[] = {"Assetto Corsa", "Competizione", "AC EVO",
                            "iRacing",       "rFactor 2",    "Le Mans"};
    // Order matters here: the first two entries are the supported ones, and every later one is
    // planned and must carry a non-empty note.
    for (std::size_t i = 0; i < GAMES.size(); ++i) {
        EXPECT_EQ(GAMES[i].id, ids[i]);
        EXPECT_EQ(GAMES[i].short_name, shorts[i]);
        EXPECT_EQ(GAMES[i].supported() != nullptr, i < 2) << ids[i];
        if (i >= 2) {
            EXPECT_FALSE(GAMES[i].planned()->note.empty());
        }
    }
    const Supported& ac = *GAMES[0].supported();
    const Supported& acc = *GAMES[1].supported();
    EXPECT_EQ(ac.steam_app_id, 244210u);
    EXPECT_EQ(acc.steam_app_id, 805550u);
    EXPECT_EQ(std::vector<std::string_view>(ac.processes.begin(), ac.processes.end()),
              (std::vector<std::string_view>{"acs.exe", "simulator.exe"}));
    EXPECT_EQ(std::vector<std::string_view>(acc.processes.begin(), acc.processes.end()),
              (std::vector<std::string_view>{"AC2-Win64-Shipping.exe", "acc.exe", "simulator.exe"}));
    EXPECT_TRUE(ac.capabilities.setups);
    EXPECT_FALSE(acc.capabilities.setups);
    EXPECT_TRUE(GAMES[4].planned()->note.find("\"the game is running\"") != std::string_view::npos);
}

TEST(Registry, by_id_matches_exactly_and_resolve_falls_back_to_assetto_corsa) {
    EXPECT_EQ(by_id("iracing"), &GAMES[3]);
    // Lookup is case-sensitive, and an empty id matches nothing.
    EXPECT_EQ(by_id("Assetto_corsa"), nullptr);
    EXPECT_EQ(by_id(""), nullptr);
    struct Case {
        const char* id;
        const char* resolved;
    };
    // resolve always yields a game: planned, empty and unknown ids all give assetto_corsa.
    const Case cases[] = {{"rfactor2", "assetto_corsa"},
                          {"", "assetto_corsa"},
                          {"AssettoCorsa", "assetto_corsa"},
                          {"assetto_corsa_competizione", "assetto_corsa_competizione"}};
    for (const auto& c : cases) EXPECT_EQ(resolve(c.id).id, c.resolved) << c.id;
}

TEST(Registry, next_to_steps_between_supported_games) {
    struct Case {
        const char* id;
        bool forward;
        const char* next;
    };
    // With two supported games, both directions reach the other one. A planned or unknown id lands
    // on assetto_corsa_competizione either way, the same result as stepping from assetto_corsa.
    const Case cases[] = {{"assetto_corsa", true, "assetto_corsa_competizione"},
                          {"assetto_corsa", false, "assetto_corsa_competizione"},
                          {"assetto_corsa_competizione", true, "assetto_corsa"},
                          {"assetto_corsa_competizione", false, "assetto_corsa"},
                          {"le_mans_ultimate", true, "assetto_corsa_competizione"},
                          {"nonsense", false, "assetto_corsa_competizione"}};
    for (const auto& c : cases) EXPECT_EQ(next_to(c.id, c.forward).id, c.next) << c.id;
}

TEST(Registry, detect_running_needs_a_process_and_the_pages) {
    TempDir dir;
    struct Case {
        std::set<std::string_view> running;
        bool pages;
        const char* found;  // null: nothing
    };
    // A matching process alone is not enough; the acpmf_physics file must also exist. When
    // processes of both games run, or only the shared simulator.exe, assetto_corsa is the one
    // found.
    const Case cases[] = {
        {{"acc.exe"}, false, nullptr},
        {{"acc.exe"}, true, "assetto_corsa_competizione"},
        {{"AC2-Win64-Shipping.exe"}, true, "assetto_corsa_competizione"},
        {{"acs.exe", "acc.exe"}, true, "assetto_corsa"},
        {{"simulator.exe"}, true, "assetto_corsa"},
        {{}, true, nullptr},
        {{"iracing.exe"}, true, nullptr},
    };
    for (const auto& c : cases) {
        // The file is removed first so a page written for one case does not reach the next.
        // Removing a file that is not there just fails quietly.
        std::remove(dir.file("acpmf_physics").c_str());
        if (c.pages) Pages::write_file(dir.file("acpmf_physics"), {1, 2, 3});
        // The probe answers true only for the process names listed in this case.
        auto probe = [&](std::string_view name) { return c.running.count(name) > 0; };
        const Game* g = detect_running(probe, dir.dir());
        if (c.found)
            EXPECT_TRUE(g && g->id == c.found) << c.found;
        else
            EXPECT_EQ(g, nullptr);
    }
}

TEST(Registry, makes_the_resolved_games_source) {
    TempDir dir;
    Pages pages{assetto_corsa::shm::LAYOUT};
    pages.write(dir);
    // rfactor2 is only planned, so make_source builds the assetto_corsa source from the pages
    // written with that game's layout.
    auto src = make_source(*by_id("rfactor2"), dir.dir());
    ASSERT_TRUE(src) << src.message();
    EXPECT_EQ((*src)->id(), "assetto_corsa");
    EXPECT_EQ((*src)->capabilities(), GAMES[0].supported()->capabilities);
    // Competizione's pages are larger, so Assetto Corsa's are too short for it.
    auto acc = make_source(GAMES[1], dir.dir());
    ASSERT_FALSE(acc);
    EXPECT_EQ(acc.message(), "Cannot read static: \"Incorrect buffer size\"");
}

}  // namespace
}  // namespace ac_core::games::registry

namespace ac_core::games::registry {
namespace {

// The test binary looks for its own process, so the executable has to be named kw_core_tests for
// the first check to hold.
TEST(Registry, default_probe_reads_the_machines_process_table) {
    EXPECT_TRUE(running_process("kw_core_tests"));
    EXPECT_FALSE(running_process("no_such_program_kw.exe"));
}

}  // namespace
}  // namespace ac_core::games::registry

namespace {

TEST(Registry, only_assetto_corsa_reads_cars_and_setups) {
    const auto& ac = *ac_core::games::GAMES[0].supported();
    const auto& acc = *ac_core::games::GAMES[1].supported();
    ASSERT_TRUE(ac.setups.has_value());
    EXPECT_FALSE(acc.setups.has_value());
    // Setup file names join the track and the name with an underscore and add the .ini extension.
    EXPECT_EQ(ac.setups->file_name("spa", "race"), "spa_race.ini");
    // A folder that does not exist yields an empty catalogue rather than an error, for both games.
    EXPECT_TRUE(acc.catalogue(std::filesystem::path("/nonexistent")).empty());
    EXPECT_TRUE(ac.catalogue(std::filesystem::path("/nonexistent/game")).empty());
}

}  // namespace
