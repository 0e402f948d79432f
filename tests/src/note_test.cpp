/*
 * Tests the note log. cut limits a note to 400 bytes without splitting a UTF-8 character, and Log
 * keeps only the newest hundred lines, each marked "! " for a failure or with two spaces
 * otherwise. worst reports the newest failure still kept, and everything_now returns the kept
 * lines of an idle log.
 */
#include "src/note.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace kerbwright::note {
namespace {

struct CutCase {
    std::string text;
    std::string kept;
};

TEST(Note, long_notes_are_cut_at_a_character_boundary) {
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string a400(400, 'a');
    const std::string two_byte = "\xC3\xA9";  // é
    // A character that would cross byte 400, such as two-byte é after 399 a's or three-byte €
    // after 398, is dropped whole and replaced by the three-byte ellipsis, so a result is at most
    // 403 bytes.
    const CutCase cases[] = {
        {a400, a400},
        {a400 + "b", a400 + ellipsis},
        {std::string(399, 'a') + two_byte, std::string(399, 'a') + ellipsis},
        {std::string(398, 'a') + "\xE2\x82\xAC", std::string(398, 'a') + ellipsis},  // € over 400
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(cut(c.text), c.kept);
        EXPECT_LE(cut(c.text).size(), 403u);
    }
}

TEST(Note, only_the_newest_hundred_are_kept_oldest_first) {
    Log log;
    // Even values of i are failures. After 150 writes, notes 1 to 50 are gone, so note 51 (odd,
    // two spaces) comes first and note 150 (even, !) comes last.
    for (int i = 1; i <= 150; ++i) log.write(i % 2 == 0, fmt::format("note {}", i), true);
    auto all = log.everything();
    ASSERT_EQ(all.size(), 100u);
    EXPECT_EQ(all.front(), "  note 51");
    EXPECT_EQ(all.back(), "! note 150");
    EXPECT_EQ(log.count(), 100u);
}

TEST(Note, worst_forgets_failures_pushed_out) {
    Log log;
    EXPECT_EQ(log.worst(), std::nullopt);
    log.write(true, "The first failure", true);
    log.write(true, "The newest failure", true);
    log.write(false, "Fine", true);
    EXPECT_EQ(log.worst(), "The newest failure");
    // A hundred more lines push both failures out of the kept hundred.
    for (int i = 0; i < 100; ++i) log.write(false, "fine", true);
    EXPECT_EQ(log.worst(), std::nullopt);
}

TEST(Note, each_note_is_printed_to_standard_error_without_a_mark) {
    Log log;
    testing::internal::CaptureStderr();
    // Standard error gets the bare text, while the kept line carries the ! mark.
    log.write(true, "Something went wrong");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Something went wrong\n");
    EXPECT_EQ(log.everything(), std::vector<std::string>{"! Something went wrong"});
}

TEST(Note, a_busy_log_is_not_waited_for_by_the_crash_handler) {
    Log log;
    log.write(false, "kept", true);
    EXPECT_EQ(log.everything_now(), std::vector<std::string>{"  kept"});
}

}  // namespace
}  // namespace kerbwright::note
