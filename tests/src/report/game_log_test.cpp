/*
 * Tests finding and attaching the game's log: which file names count as logs, which folders are
 * searched, how the newest log is chosen across them, and how attach trims a long file to its
 * tail. newest_log returns the chosen path with its size, and attach reads that FoundLog into text
 * or gives nothing.
 */
#include "src/report/game_log.hpp"

#include <gtest/gtest.h>

#include "src/temp_dir.hpp"

namespace kerbwright::report {
namespace {

namespace fs = std::filesystem;

TEST(GameLog, only_txt_files_with_a_stem_count) {
    // The .txt extension matches in any case, but it must be the last extension and follow a
    // non-empty stem; to std::filesystem, .txt alone is all stem.
    const std::pair<std::string, bool> names[] = {
        {"log.txt", true}, {"readme.TXT", true}, {"a.b.Txt", true},
        {".txt", false},   {"log.txt.bak", false}, {"log", false}, {"logtxt", false}};
    for (const auto& [name, counts] : names) EXPECT_EQ(is_log_name(name), counts) << name;
}

TEST(GameLog, the_newest_wins_and_the_first_folder_breaks_a_tie) {
    kwtest::TempDir dir;
    const fs::path host = dir.path() / "host", proton = dir.path() / "proton";
    kwtest::write_text(host / "log.txt", "host");
    kwtest::write_text(proton / "log.txt", "proton");
    kwtest::write_text(proton / "old.txt", "old");
    const auto t = fs::last_write_time(host / "log.txt");
    // Both log.txt files share one time, so the host folder, listed first, wins; the missing
    // folder is skipped.
    fs::last_write_time(proton / "log.txt", t);
    fs::last_write_time(proton / "old.txt", t - std::chrono::hours(1));
    auto found = newest_log({dir.path() / "missing", host, proton});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, host / "log.txt");
    // 4 is the byte size of the text host.
    EXPECT_EQ(found->size, 4u);
    // Once old.txt is a second newer than the rest, it wins over both folders' log.txt.
    fs::last_write_time(proton / "old.txt", t + std::chrono::seconds(1));
    EXPECT_EQ(newest_log({host, proton})->path, proton / "old.txt");
    EXPECT_FALSE(newest_log({dir.path() / "missing"}));
}

TEST(GameLog, a_long_log_is_cut_to_its_tail_from_a_line_start) {
    kwtest::TempDir dir;
    std::string lines;
    for (int i = 0; i < 700; ++i) lines += std::string(99, char('a' + i % 26)) + "\n";
    const struct {
        std::string content;
        std::optional<std::string> text;
    } cases[] = {
        {std::string(60'000, 'x'), std::string(60'000, 'x')},
        {" \n\t \n", std::nullopt},
        {"", std::nullopt},
    };
    // 60,000 bytes come back whole, while whitespace only or an empty file gives nothing.
    for (const auto& c : cases) {
        kwtest::write_text(dir.path() / "log.txt", c.content);
        auto log = attach(FoundLog{dir.path() / "log.txt", "log.txt", c.content.size()});
        EXPECT_EQ(log ? std::optional(log->text) : std::nullopt, c.text);
    }
    // 700 lines of 100 bytes make 70,000 bytes, so the text is cut below 60,000 and must start
    // just after a newline.
    kwtest::write_text(dir.path() / "log.txt", lines);
    auto log = attach(FoundLog{dir.path() / "log.txt", "log.txt", lines.size()});
    ASSERT_TRUE(log);
    EXPECT_LT(log->text.size(), 60'000u);
    EXPECT_TRUE(lines.ends_with(log->text));
    EXPECT_EQ(lines[lines.size() - log->text.size() - 1], '\n');
    // A file that no longer exists gives nothing.
    EXPECT_FALSE(attach(FoundLog{dir.path() / "gone.txt", "gone.txt", 0}));
}

TEST(GameLog, folders_follow_the_documents_that_exist) {
    // Each documents folder given adds its own Assetto Corsa/logs folder.
    EXPECT_EQ(log_folders(fs::path("/h/Documents"), std::nullopt),
              std::vector<fs::path>{"/h/Documents/Assetto Corsa/logs"});
    EXPECT_EQ(log_folders(std::nullopt, fs::path("/p")), std::vector<fs::path>{"/p/Assetto Corsa/logs"});
    EXPECT_EQ(log_folders(fs::path("/h"), fs::path("/p")).size(), 2u);
}

}  // namespace
}  // namespace kerbwright::report
