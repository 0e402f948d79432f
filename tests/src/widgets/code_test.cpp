/*
 * Tests the code widget: line colouring, layout, inserting text, the caret and the suggestion
 * list. The tests drive `code::colour_line` with `toy`, a small tokenizer, in place of the
 * language's own colouring. `colour` splits a document at newlines and passes each line with its
 * start offset and one shared `declared` list, so a `let` on one line changes how later lines
 * colour. It then turns the pieces back into text and ink pairs, which `ink_of` finds by exact
 * text. The editor tests rely on KitTest's Headless for frames and clicks.
 */
#include "src/widgets/code.hpp"

#include <cctype>

#include "src/widgets/fixture.hpp"

namespace kerbwright::widgets {
namespace {

using code::Ink;

// A small stand-in for the language's colouring: numbers, three channels, one function,
// "and", brackets and operators; anything unknown is a fault.
std::vector<code::Piece> toy(std::string_view t) {
    std::vector<code::Piece> out;
    std::size_t i = 0;
    while (i < t.size()) {
        unsigned char c = static_cast<unsigned char>(t[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        // Each piece starts one character long and then grows: a run of digits and dots for a
        // number, letters and digits for a word. Any other single character stays Plain, so "speed
        // + 1" gives "speed" as Name, "+" as Plain and "1" as Literal.
        std::size_t j = i + 1;
        Ink ink = Ink::Plain;
        if (std::isdigit(c)) {
            while (j < t.size() && (std::isdigit(static_cast<unsigned char>(t[j])) || t[j] == '.')) ++j;
            ink = Ink::Literal;
        } else if (std::isalpha(c)) {
            while (j < t.size() && std::isalnum(static_cast<unsigned char>(t[j]))) ++j;
            std::string_view w = t.substr(i, j - i);
            bool call = j < t.size() && t[j] == '(';
            // A word followed directly by '(' is a call, and only "max" is a known function;
            // without a bracket, "and" is a keyword, the three channel names are Names, and any
            // other word is a Fault. So "max(" gives Function and a bare "lead" gives Fault.
            ink = call ? (w == "max" ? Ink::Function : Ink::Fault)
                       : w == "and" ? Ink::Keyword
                                    : (w == "speed" || w == "gear" || w == "rpm") ? Ink::Name : Ink::Fault;
        } else if (c == '(' || c == ')' || c == ',') {
            ink = Ink::Quiet;
        } else if (c == '@') {
            // '@' stops lexing: one Fault piece runs from here to the end of the text, and no
            // further pieces follow, as the "@ 4" test expects.
            out.push_back({i, t.size(), Ink::Fault});
            return out;
        }
        out.push_back({i, j, ink});
        i = j;
    }
    return out;
}

struct Coloured {
    std::string text;
    Ink ink;
};

std::vector<Coloured> colour(std::string_view doc) {
    std::vector<code::Piece> pieces;
    std::vector<std::string> declared;
    std::size_t at = 0;
    // Using `<=` lets an empty document, or one ending in a newline, still colour a final empty
    // line. For "a\n", the first pass colours "a", `at` becomes 2, which equals the size, and the
    // second pass colours "" and then breaks.
    while (at <= doc.size()) {
        std::size_t nl = doc.find('\n', at);
        std::size_t e = nl == std::string_view::npos ? doc.size() : nl;
        code::colour_line(doc.substr(at, e - at), at, pieces, declared, toy);
        if (nl == std::string_view::npos) break;
        at = nl + 1;
    }
    std::vector<Coloured> out;
    // Pieces are cut from the whole document, so the offsets `colour_line` gives back must count
    // from the document's start, not from the line's start.
    for (const auto& p : pieces) out.push_back({std::string(doc.substr(p.start, p.end - p.start)), p.ink});
    return out;
}

Ink ink_of(const std::vector<Coloured>& cs, std::string_view text, int nth = 0) {
    for (const auto& c : cs)
        if (c.text == text && nth-- == 0) return c.ink;
    // A missing piece records a test failure but returns Plain, so the caller's own EXPECT still
    // runs instead of the test crashing.
    ADD_FAILURE() << "no piece " << text;
    return Ink::Plain;
}

TEST(CodeLines, let_without_equals_is_all_fault_and_with_it_is_coloured) {
    auto bad = colour("let lead 4");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0].ink, Ink::Fault);
    auto good = colour("let lead = speed + 1");
    EXPECT_EQ(ink_of(good, "let"), Ink::Keyword);
    // The declared name's piece takes in the spaces on both sides of it, so the search text must
    // include them.
    EXPECT_EQ(ink_of(good, " lead "), Ink::Name);
    EXPECT_EQ(ink_of(good, "="), Ink::Plain);
    EXPECT_EQ(ink_of(good, "speed"), Ink::Name);
    EXPECT_EQ(ink_of(good, "1"), Ink::Literal);
}

TEST(CodeLines, a_declared_name_is_known_only_below_its_line) {
    auto cs = colour("A = lead\nlet lead = 1\nB = lead");
    // Index 1 is the "lead" on the third line. The `let` line's piece is " lead " with spaces, so
    // it never matches the bare text.
    EXPECT_EQ(ink_of(cs, "lead", 0), Ink::Fault);
    EXPECT_EQ(ink_of(cs, "lead", 1), Ink::Name);
}

TEST(CodeLines, comments_keywords_and_rows) {
    EXPECT_EQ(colour("  # note")[0].ink, Ink::Quiet);
    EXPECT_EQ(colour("  # note")[0].text, "# note");
    EXPECT_EQ(colour("Dot speed")[0].ink, Ink::Fault) << "keywords are lower case only";
    EXPECT_EQ(colour("a == b").size(), 1u);
    EXPECT_EQ(colour("a == b")[0].ink, Ink::Fault);
    auto row = colour("~SPEED (km/h) 0..300 = speed");
    EXPECT_EQ(ink_of(row, "~"), Ink::Keyword);
    EXPECT_EQ(ink_of(row, "SPEED "), Ink::Plain);
    EXPECT_EQ(ink_of(row, "(km/h)"), Ink::Quiet);
    EXPECT_EQ(ink_of(row, "0..300 "), Ink::Literal);
    EXPECT_EQ(ink_of(row, "="), Ink::Quiet);
    EXPECT_EQ(ink_of(row, "speed"), Ink::Name);
    auto swapped = colour("~SPEED 0..300 (km/h) = speed");
    // When the unit follows the range, the Literal piece runs on through the unit instead of the
    // unit taking its own Quiet piece.
    EXPECT_EQ(ink_of(swapped, "0..300 (km/h) "), Ink::Literal) << "the range covers the unit";
}

TEST(CodeLines, shape_clauses_colour_the_same_in_either_order) {
    for (std::string_view line : {"dot speed when gear > 3 in warning", "dot speed in warning when gear > 3"}) {
        auto cs = colour(line);
        EXPECT_EQ(ink_of(cs, "dot"), Ink::Keyword) << line;
        EXPECT_EQ(ink_of(cs, " when"), Ink::Keyword) << line;
        EXPECT_EQ(ink_of(cs, " in"), Ink::Keyword) << line;
        EXPECT_EQ(ink_of(cs, "gear"), Ink::Name) << line;
        EXPECT_EQ(ink_of(cs, "3"), Ink::Literal) << line;
        bool named = false;
        for (const auto& c : cs) named |= c.ink == Ink::Name && c.text.find("warning") != std::string::npos;
        EXPECT_TRUE(named) << line;
    }
}

TEST(CodeLines, a_lexing_error_faults_the_rest) {
    auto cs = colour("A = speed @ 4");
    EXPECT_EQ(cs.back().ink, Ink::Fault);
    EXPECT_EQ(cs.back().text, "@ 4");
}

TEST_F(KitTest, layout_underlines_runs_over_the_error_and_keeps_its_result) {
    h->frame([&](Ui& ui) {
        // The span starts at offset 8, which is the '1' in "speed + 1", so only the last run is
        // underlined.
        const auto& runs = code::layout(ui, 42, "speed + 1", code::Mode::Formula, code::Span{8, 50}, toy);
        ASSERT_FALSE(runs.empty());
        EXPECT_TRUE(runs.back().underlined);
        EXPECT_FALSE(runs.front().underlined);
        EXPECT_EQ(runs.front().colour, Palette::highlight());
        // The same key and the same inputs give back the same kept object, so the two references
        // compare equal by address.
        const auto* first = &code::layout(ui, 42, "speed + 1", code::Mode::Formula, code::Span{8, 50}, toy);
        EXPECT_EQ(first, &runs) << "unchanged inputs reuse the kept layout";
        EXPECT_TRUE(code::layout(ui, 43, "", code::Mode::Document, std::nullopt, toy).empty());
    });
}

TEST_F(KitTest, insert_without_an_editor_appends_on_a_new_line) {
    std::string text = "A = speed";
    // This id belongs to no editor that was ever drawn, so there is no caret and the text goes on
    // a new line at the end. A trailing newline that is already there is reused rather than
    // doubled.
    code::insert(code::editor_id(1234, "nobody"), text, "B = gear");
    EXPECT_EQ(text, "A = speed\nB = gear");
    std::string empty_line = "A = speed\n";
    code::insert(code::editor_id(1234, "nobody"), empty_line, "B = gear");
    EXPECT_EQ(empty_line, "A = speed\nB = gear");
}

TEST_F(KitTest, caret_follows_the_editor_and_insert_lands_after_its_line) {
    std::string text = "A = speed\nB = gear";
    Id id = 0;
    auto draw = [&](Ui& ui) {
        code::editor(ui, "doc", text, ImVec2(400, 200), code::Mode::Document, std::nullopt, toy);
        id = code::editor_id(ui.layout_id(), "doc");
    };
    h->frame(draw);
    EXPECT_FALSE(code::caret(id, text));
    h->click(ImVec2(30, 10), draw);
    ASSERT_TRUE(code::caret(id, text));
    // Offset 2 lies inside the first line. The insert goes after that line, and the caret ends at
    // 17, which is "A = speed\n" (10 characters) plus "C = rpm" (7).
    code::put_caret(id, text, 2);
    EXPECT_EQ(*code::caret(id, text), 2u);
    code::insert(id, text, "C = rpm");
    EXPECT_EQ(text, "A = speed\nC = rpm\nB = gear");
    EXPECT_EQ(*code::caret(id, text), 17u);
    h->frame(draw);
    EXPECT_EQ(text, "A = speed\nC = rpm\nB = gear") << "the editor keeps the inserted text";
    // An offset beyond the text is clamped to the text's length, here 26.
    code::put_caret(id, text, 999);
    EXPECT_EQ(*code::caret(id, text), text.size());
    ASSERT_TRUE(rec().drew_text("rpm")) << "the overlay draws the coloured text";
    EXPECT_EQ(rec().text_op("rpm")->colour, Palette::highlight());
}

TEST_F(KitTest, suggestion_list_lights_only_an_index_inside_it) {
    std::vector<code::Suggestion> items = {{"speed", "km/h"}, {"gear", "the gear"}};
    // With only two items, index 5 is out of range, so no row is lit and nothing is filled.
    h->frame([&](Ui& ui) { code::list(ui, "pick", ImRect(10, 10, 100, 30), items, 5); });
    EXPECT_TRUE(fills().empty());
    h->frame([&](Ui& ui) { code::list(ui, "pick", ImRect(10, 10, 100, 30), items, 1); });
    ASSERT_EQ(fills().size(), 1u);
    EXPECT_EQ(fills()[0]->colour, scaled(Palette::highlight(), 0.22f));
    EXPECT_TRUE(rec().drew_text("tab takes the lit one · esc closes"));
    // The backticks around the quoted name are dropped.
    EXPECT_EQ(code::said("unknown name `spead`"), "unknown name spead");
}

}  // namespace
}  // namespace kerbwright::widgets
