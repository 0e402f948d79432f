/*
 * Tests the logbook of notes kept for each session, and how the records screen shows it. Notes are
 * parsed from JSON, loaded, cached by kept and saved, and the WRITTEN counter moves on each save.
 * The helpers moved, same_name, trend_points and key_of work on Session lists, which are given
 * newest first here. The NotesOnScreen fixture turns ON, supplies two evenings in one car and
 * track, then draws a RecordsView or the editor and checks the recorded text. commit keeps an
 * Unsaved copy with its reason until a save succeeds.
 */
#include <filesystem>

#include "src/screens/live_fixture.hpp"
#include "src/modules/logbook/logbook.hpp"
#include "src/screens/records/records_view.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::logbook {
namespace {

namespace fs = std::filesystem;

TEST(Logbook, notes_read_the_map_form_and_the_array_form_and_skip_other_keys) {
    // The map form keeps its against entries, and the unrelated colour key is ignored.
    auto a = Notes::parse(R"({"against": {"s1": "front ARB to 4"}, "colour": 3})");
    ASSERT_TRUE(a) << a.message();
    EXPECT_EQ(a->against.at("s1"), "front ARB to 4");
    // The array form holds a list of objects whose keys become against entries.
    auto b = Notes::parse(R"([{"s2": "softer rear"}])");
    ASSERT_TRUE(b) << b.message();
    EXPECT_EQ(b->against.at("s2"), "softer rear");
    EXPECT_TRUE(Notes::parse("{}")->against.empty());
    // A repeated key and a note that is not a string each refuse the whole text.
    EXPECT_FALSE(Notes::parse(R"({"against": {}, "against": {}})"));
    EXPECT_FALSE(Notes::parse(R"({"against": {"s": 3}})"));
}

TEST(Logbook, saving_writes_only_the_notes_and_moves_the_counter) {
    kwtest::TempDir dir;
    fs::path f = file(dir.path());
    // The file holds an extra key, yet after the save only against remains, indented by two
    // spaces.
    kwtest::write_text(f, R"({"against": {"s1": "a "}, "other": true})");
    Notes n = load(f);
    EXPECT_EQ(n.against.at("s1"), "a ");
    auto before = WRITTEN.load();
    ASSERT_TRUE(Notes::save(n, f));
    EXPECT_EQ(WRITTEN.load(), before + 1);
    EXPECT_EQ(kwtest::read_text(f), "{\n  \"against\": {\n    \"s1\": \"a \"\n  }\n}");
    // No logbook.writing file is left in the folder after the save.
    EXPECT_FALSE(fs::exists(dir / "logbook.writing"));
}

TEST(Logbook, the_cache_reads_again_only_after_a_save) {
    kwtest::TempDir dir;
    fs::path f = file(dir.path());
    kwtest::write_text(f, R"({"against": {"s1": "one"}})");
    // kept returns its cached notes, so the second write to disk is not seen until a save goes
    // through Notes::save.
    EXPECT_EQ(kept(f).against.at("s1"), "one");
    kwtest::write_text(f, R"({"against": {"s1": "two"}})");
    EXPECT_EQ(kept(f).against.at("s1"), "one");
    Notes n;
    n.against["s1"] = "three";
    ASSERT_TRUE(Notes::save(n, f));
    EXPECT_EQ(kept(f).against.at("s1"), "three");
}

TEST(Logbook, a_broken_file_gives_no_notes) {
    kwtest::TempDir dir;
    kwtest::write_text(dir / "logbook.json", "{not json");
    // A file that is not JSON and a missing file both give empty notes rather than an error.
    EXPECT_TRUE(load(dir / "logbook.json").against.empty());
    EXPECT_TRUE(load(dir / "missing.json").against.empty());
}

TEST(Logbook, moved_compares_with_the_previous_evening_in_the_same_car_and_track) {
    // The list runs newest first: d and b match as car and Spa despite the different case, c is
    // another car and z another track.
    std::vector<Session> s{
        {"d", "2024-06-04", "car", "Spa", 0, 90001},
        {"c", "2024-06-03", "other", "spa", 0, 80000},
        {"b", "2024-06-02", "CAR", "spa", 0, 90000},
        {"a", "2024-06-01", "car", "spa", 0, 91000},
        {"z", "2024-05-01", "car", "monza", 0, 0},
    };
    ASSERT_TRUE(moved(s, 0));
    // d's 90001 ms against b's 90000 ms, skipping c in the other car, reads +0.001; b against a is
    // 90000 − 91000, which reads −1.000.
    EXPECT_EQ(moved_text(*moved(s, 0)), "+0.001");
    EXPECT_EQ(moved_text(*moved(s, 2)), "-1.000");
    EXPECT_FALSE(moved(s, 3));  // the oldest in that car and track
    EXPECT_FALSE(moved(s, 1));
    s[3].best_ms = 90000;
    EXPECT_FALSE(moved(s, 2));  // equal bests
    s[3].best_ms = 0;
    EXPECT_FALSE(moved(s, 2));  // the earlier one has no best
    // Names compare ignoring ASCII case only: a trailing space still makes them differ, and Ñ does
    // not match ñ.
    EXPECT_TRUE(same_name("Spa-Francorchamps", "spa-francorchamps"));
    EXPECT_FALSE(same_name("spa", "spa "));
    EXPECT_FALSE(same_name("Ñ", "ñ"));
}

TEST(Logbook, trend_counts_this_cars_evenings_with_a_best_lap) {
    std::vector<Session> s{{"c", "", "car", "spa", 0, 90000}, {"b", "", "car", "spa", 0, 0},
                           {"a", "", "car", "SPA", 0, 90000}, {"x", "", "other", "spa", 0, 70000}};
    // Of the four sessions, c and a (SPA matches spa) have a best lap; b has 0 and x is another
    // car, which leaves 2.
    auto p = trend_points(s, "car", "spa");
    ASSERT_EQ(p.size(), 2u);
    // Both bests are 90000 ms, shown as 1:30.000, so the spread between them is 0.000 s.
    EXPECT_EQ(trend_summary(p), "2 evenings · quickest 1:30.000 · 0.000 s between the best and the worst of them");
    EXPECT_TRUE(trend_points(s, "", "").empty());
}

TEST(Logbook, a_session_is_known_by_its_folder_name) {
    // With a path, the key is the folder's last name; with an empty path, it falls back to the
    // second argument.
    EXPECT_EQ(key_of("/x/sessions/2024-06-01 car spa", "2024-06-01"), "2024-06-01 car spa");
    EXPECT_EQ(key_of("", "2024-06-01 20:00"), "2024-06-01 20:00");
}

class NotesOnScreen : public screens::testing::ScreenTest {
protected:
    void SetUp() override {
        // Calls KitTest's SetUp directly, then sets ON for the notes tests; TearDown sets it back
        // to false so later tests do not see it.
        widgets::KitTest::SetUp();
        ON = true;
        // Two evenings in car and spa: s2 with a best of 90500 ms and s1 with a best of 91000 ms.
        sessions = {{"s2", "2024-06-02", "car", "spa", 3, 90500}, {"s1", "2024-06-01", "car", "spa", 4, 91000}};
    }
    void TearDown() override {
        ON = false;
        widgets::KitTest::TearDown();
    }
    void frame(screens::records::RecordsView& v) {
        h->frame([&](widgets::Ui& ui) { v.past(ui, {true, 3}, "car", "spa"); });
    }
    std::vector<Session> sessions;
};

TEST_F(NotesOnScreen, the_table_shows_how_each_evening_moved_and_the_trend) {
    kwtest::TempDir dir;
    screens::records::RecordsView v(dir.path(), [&] { return sessions; });
    v.open_view(2);
    frame(v);
    EXPECT_TRUE(rec().drew_text("MOVED"));
    // s2's 90500 ms against s1's 91000 ms gives −0.500, drawn in the good colour.
    EXPECT_EQ(rec().text_op("-0.500")->colour, Palette::good());
    EXPECT_TRUE(rec().drew_text("HOW IT IS GOING, IN THIS CAR"));
    EXPECT_TRUE(rec().drew_text("This session is being kept — 3 lap(s) written so far."));
    // The sentence about laps kept on disk is expected not to be drawn in this view.
    EXPECT_FALSE(rec().drew_text(
        "Every lap of these is on disk in the same shape a saved lap is, so any of them can be loaded on the "
        "ANALYSIS screen as the lap to compare against."));
}

TEST(NoteEdits, blank_removes_and_anything_else_is_kept_as_typed) {
    Notes n;
    screens::records::edit_note(n, "s1", "front ARB to 4 ");
    EXPECT_EQ(n.against.at("s1"), "front ARB to 4 ");
    // Whitespace alone removes the entry, while any other text keeps its trailing space.
    screens::records::edit_note(n, "s1", "   ");
    EXPECT_FALSE(n.against.count("s1"));
}

TEST_F(NotesOnScreen, a_note_that_cannot_be_saved_stays_in_the_editor_with_the_reason) {
    kwtest::TempDir dir;
    // The program directory is a file, so nothing can be written under it.
    fs::path blocked = dir / "blocked";
    kwtest::write_text(blocked, "");
    // file(blocked) names a path under a plain file, so commit fails and keeps the notes in
    // unsaved.
    fs::path f = file(blocked);
    Notes n;
    n.against["s2"] = "softer rear";
    std::optional<screens::records::Unsaved> unsaved;
    screens::records::commit(n, "s2", f, unsaved);
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(unsaved->notes, n);
    h->frame([&](widgets::Ui& ui) {
        screens::records::every_session_kept(ui, {}, sessions, "car", "spa", f, unsaved);
    });
    // Finds the drawn line that starts with the error prefix, which must carry a reason after the
    // prefix.
    const auto* said = [&]() -> const widgets::Recorder::Op* {
        for (const auto* t : texts())
            if (t->text.rfind("could not save the note: ", 0) == 0) return t;
        return nullptr;
    }();
    ASSERT_NE(said, nullptr);
    EXPECT_GT(said->text.size(), std::string("could not save the note: ").size());
    // Once the disk takes it, the reason goes.
    screens::records::commit(n, "s2", file(dir.path()), unsaved);
    EXPECT_FALSE(unsaved);
    // The note has reached the writable file.
    EXPECT_EQ(load(file(dir.path())).against.at("s2"), "softer rear");
}

}  // namespace
}  // namespace kerbwright::logbook
