/*
 * Runs the page-file source of both games against page files written into a temporary folder. It
 * checks pages of the wrong size, files that are missing or empty, and files that shrink, get
 * replaced or get removed. It also checks that polling succeeds while a page is rewritten.
 * BothGames writes the three pages from a layout and builds the source through the registry;
 * poll() reports whether a reading came through, and replaced() whether the file was swapped. A
 * separate test drives copy_confirmed with scripted counter reads.
 */
#include "core/games/page_set.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/games/assetto_corsa/shm.hpp"
#include "core/games/assetto_corsa_competizione/shm.hpp"
#include "core/games/registry.hpp"
#include "tests/core/games/page_fixture.hpp"

namespace ac_core::games {
namespace {

using testing::Pages;
using testing::TempDir;

struct GameCase {
    const char* id;
    const PageLayout* layout;
};

class BothGames : public ::testing::TestWithParam<GameCase> {
protected:
    // Assumes every id in the parameter table is registered.
    const Game& game() const { return *registry::by_id(GetParam().id); }
    const PageLayout& layout() const { return *GetParam().layout; }
    Pages pages{*GetParam().layout};
    TempDir dir;

    // Writes the current pages first, so each call sees the test's latest edits to them.
    Result<SourcePtr> make() {
        pages.write(dir);
        return registry::make_source(game(), dir.dir());
    }
};

// Each instance is named by its game id instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Games, BothGames,
    ::testing::Values(GameCase{"assetto_corsa", &assetto_corsa::shm::LAYOUT},
                      GameCase{"assetto_corsa_competizione",
                               &assetto_corsa_competizione::shm::LAYOUT}),
    [](const auto& info) { return std::string(info.param.id); });

TEST_P(BothGames, a_page_one_byte_short_is_refused_and_a_longer_one_read) {
    struct Case {
        Page page;
        const char* message;
    };
    const Case cases[] = {
        {Page::Static, "Cannot read static: \"Incorrect buffer size\""},
        {Page::Physics, "Cannot read physics: \"Incorrect buffer size\""},
        {Page::Graphics, "Cannot read graphics: \"Incorrect buffer size\""},
    };
    for (const auto& c : cases) {
        // Fresh pages each round, so the previous case's changes do not carry over.
        pages = Pages{layout()};
        pages[c.page].bytes.resize(layout().size(c.page) - 1);
        auto short_src = make();
        ASSERT_FALSE(short_src);
        EXPECT_EQ(short_src.message(), c.message);

        // A page 100 bytes longer than the layout, all 0xFF, is still accepted and read.
        pages[c.page].bytes.assign(layout().size(c.page) + 100, 0xFF);
        pages[c.page].bytes.resize(layout().size(c.page) + 100, 0xFF);
        // Clears the first 15 UTF-16 units of the static page, leaving the text there empty
        // instead of 0xFF bytes.
        if (c.page == Page::Static) pages.static_page.put_text(0, "", 15);
        auto long_src = make();
        ASSERT_TRUE(long_src) << long_src.message();
        EXPECT_TRUE((*long_src)->poll());
    }
}

TEST_P(BothGames, a_missing_or_empty_page_file_stops_the_source) {
    pages.write(dir);
    ::unlink(dir.file("acpmf_graphics").c_str());
    // The message is the system's text for a missing file.
    auto missing = registry::make_source(game(), dir.dir());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.message(), "No such file or directory");

    // A zero-length file exists but cannot be mapped, and the message names its path.
    Pages::write_file(dir.file("acpmf_graphics"), {});
    auto empty = registry::make_source(game(), dir.dir());
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.message(), "Cannot map a memory file: " + dir.file("acpmf_graphics"));
}

TEST_P(BothGames, a_page_file_that_shrinks_gives_nothing_until_it_grows_back) {
    auto src = make();
    ASSERT_TRUE(src);
    // Shrinking to 100 bytes makes polls fail without retiring the source, and restoring the full
    // size makes it read again.
    ASSERT_EQ(::truncate(dir.file("acpmf_physics").c_str(), 100), 0);
    EXPECT_FALSE((*src)->poll());
    ASSERT_EQ(::truncate(dir.file("acpmf_physics").c_str(),
                         static_cast<off_t>(layout().physics_size)), 0);
    EXPECT_TRUE((*src)->poll());
}

TEST_P(BothGames, a_replaced_or_removed_page_file_retires_the_source) {
    for (bool remove : {false, true}) {
        auto src = make();
        ASSERT_TRUE(src);
        const std::string physics = dir.file("acpmf_physics");
        if (remove) {
            ASSERT_EQ(::unlink(physics.c_str()), 0);
        } else {
            // Renaming a new file over the old puts a different file at the path, while unlink
            // removes it; both must count as replaced.
            Pages::write_file(physics + ".new", pages.physics.bytes);
            ASSERT_EQ(::rename((physics + ".new").c_str(), physics.c_str()), 0);
        }
        int good = 0;
        while (good < 200 && (*src)->poll()) ++good;
        EXPECT_LT(good, int(PageSet::IDENTITY_CHECK_EVERY));
        EXPECT_TRUE((*src)->replaced());
        // Once retired, the source stays silent even though the path may hold a valid file.
        EXPECT_FALSE((*src)->poll());
    }
}

TEST_P(BothGames, the_same_file_rewritten_in_place_keeps_the_source) {
    auto src = make();
    ASSERT_TRUE(src);
    // A rewrite in place every 50 polls, over three identity-check periods, keeps the same file,
    // so every poll succeeds.
    for (unsigned i = 0; i < 3 * PageSet::IDENTITY_CHECK_EVERY; ++i) {
        if (i % 50 == 0) pages.write(dir);
        ASSERT_TRUE((*src)->poll()) << i;
    }
    EXPECT_FALSE((*src)->replaced());
}

TEST_P(BothGames, a_page_rewritten_without_pause_still_gives_readings) {
    auto src = make();
    ASSERT_TRUE(src);
    // The writer below changes the first 4 bytes of the page the layout marks as confirmed.
    const Page guarded = layout().confirmed;
    const std::string path = dir.file(PAGE_NAMES[static_cast<int>(guarded)]);
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    void* map = ::mmap(nullptr, layout().size(guarded), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        auto* counter = static_cast<std::int32_t*>(map);
        // Bumps the counter without pause until stopped, so the page is hardly ever still, yet all
        // 200 polls must give a reading.
        for (std::int32_t c = 1; !stop.load(std::memory_order_relaxed); ++c)
            __atomic_store_n(counter, c, __ATOMIC_RELEASE);
    });
    int readings = 0;
    for (int i = 0; i < 200; ++i) readings += (*src)->poll() ? 1 : 0;
    stop = true;
    writer.join();
    ::munmap(map, layout().size(guarded));
    ::close(fd);
    EXPECT_EQ(readings, 200);
}

TEST(CopyConfirmed, takes_the_first_copy_whose_counter_held_still) {
    struct Case {
        std::vector<std::int32_t> counters;  // successive counter reads
        int copies;
        std::int32_t counter_field;
    };
    // Each copy fills out with 0xAB, and the last counter read then lands in its first 4 bytes.
    // {7,8,8} reads 7, copies, reads 8, copies, reads 8 again and stops: 3 reads, 2 copies. With
    // no two equal reads, as in {7,8,9,10}, it stops at 4 copies and 4 reads and keeps counter 10.
    const Case cases[] = {
        {{7, 7}, 1, 7},
        {{7, 8, 8}, 2, 8},
        {{7, 8, 9, 9}, 3, 9},
        {{7, 8, 9, 10}, 4, 10},
    };
    for (const auto& c : cases) {
        std::size_t reads = 0;
        int copies_made = 0;
        std::array<std::uint8_t, 16> out{};
        auto counter = [&] { return c.counters.at(reads++); };
        auto copy = [&](std::uint8_t* to) {
            ++copies_made;
            std::memset(to, 0xAB, out.size());
        };
        EXPECT_EQ(copy_confirmed(counter, copy, out.data()), c.copies);
        EXPECT_EQ(copies_made, c.copies);
        EXPECT_EQ(reads, c.counters.size());
        std::int32_t field;
        std::memcpy(&field, out.data(), 4);
        EXPECT_EQ(field, c.counter_field);
        EXPECT_EQ(out[4], 0xAB);
    }
}

}  // namespace
}  // namespace ac_core::games
