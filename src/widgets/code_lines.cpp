// The colouring rules of one line of a screen document.
#include <algorithm>
#include <array>
#include <cctype>

#include "src/widgets/code.hpp"

namespace kerbwright::widgets::code {
namespace {

// The only words accepted after " in " as a colour clause.
constexpr std::array<std::string_view, 7> COLOUR_WORDS = {"dim", "good", "text", "alarm", "accent", "warning", "highlight"};

// The same characters isspace treats as blank in the C locale.
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The last occurrence of `what` that starts outside double quotes.
std::optional<std::size_t> last_outside_quotes(std::string_view text, std::string_view what) {
    // The quote toggle comes after the comparison, so in `a "b when" when c` only the second "
    // when " counts.
    std::optional<std::size_t> found;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!quoted && text.compare(i, what.size(), what) == 0) found = i;
        if (text[i] == '"') quoted = !quoted;
    }
    return found;
}

// Only the last unquoted " in " counts, and only if all that follows it, trimmed, is one colour
// word. "x in good" matches; "x in good when y" does not.
std::optional<std::size_t> colour_at(std::string_view text) {
    auto at = last_outside_quotes(text, " in ");
    if (!at) return std::nullopt;
    std::string_view word = trimmed(text.substr(*at + 4));
    if (std::find(COLOUR_WORDS.begin(), COLOUR_WORDS.end(), word) == COLOUR_WORDS.end()) return std::nullopt;
    return at;
}

// Skips '=' that is part of ==, <=, >= or !=. In "x <= 3 = y" the result is the second '=' at
// index 7.
std::optional<std::size_t> lone_equals(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') continue;
        bool before = i > 0 && std::string_view("<=>!").find(text[i - 1]) != std::string_view::npos;
        bool after = i + 1 < text.size() && text[i + 1] == '=';
        if (!before && !after) return i;
    }
    return std::nullopt;
}

// Colours one line. Positions inside are relative to the line, and add shifts them by `offset`
// into document bytes, dropping empty ranges.
struct Line {
    std::string_view text;
    std::size_t offset;
    std::vector<Piece>& out;
    std::vector<std::string>& declared;
    const Formula& formula;

    void add(std::size_t s, std::size_t e, Ink ink) {
        if (s < e) out.push_back({offset + s, offset + e, ink});
    }
    // The lexer knows nothing of names declared in the document, so a Fault piece whose text is a
    // declared name is shown as a Name instead.
    void formula_at(std::size_t s, std::size_t e) {
        if (s >= e || !formula) return;
        for (Piece p : formula(text.substr(s, e - s))) {
            std::string_view piece = text.substr(s + p.start, p.end - p.start);
            if (p.ink == Ink::Fault && std::find(declared.begin(), declared.end(), piece) != declared.end())
                p.ink = Ink::Name;
            add(s + p.start, s + p.end, p.ink);
        }
    }
    // Quoted text is quiet, and each {…} inside it is coloured as a formula. For "speed {v} km",
    // `"speed {` is quiet, `v` is a formula, and `}` and ` km"` are quiet. An unclosed brace
    // leaves the rest quiet.
    void sentence_at(std::size_t s, std::size_t e) {
        std::size_t pos = s;
        while (pos < e) {
            std::size_t open = text.find('{', pos);
            if (open == std::string_view::npos || open >= e) break;
            std::size_t close = text.find('}', open);
            if (close == std::string_view::npos || close >= e) break;
            add(pos, open + 1, Ink::Quiet);
            formula_at(open + 1, close);
            add(close, close + 1, Ink::Quiet);
            pos = close + 1;
        }
        add(pos, e, Ink::Quiet);
    }
    // Splits off trailing " in colour" and " when condition" clauses. The colour is tried first on
    // the whole rest, then " when " is found, then the colour is tried again before it. For "dot
    // x, y in good when on", the second try finds " in" ahead of " when". Each marker is coloured
    // as a keyword; what follows a colour marker is a Name, and what follows " when" is a formula.
    void shape(std::size_t word_end) {
        std::size_t end = text.size();
        struct Marker {
            std::size_t at, length;
            bool colour;
        };
        std::vector<Marker> markers;
        std::size_t body_end = end;
        auto rest = [&] { return text.substr(word_end, body_end - word_end); };
        bool coloured = false;
        if (auto c = colour_at(rest())) {
            markers.push_back({word_end + *c, 3, true});
            body_end = word_end + *c;
            coloured = true;
        }
        if (auto w = last_outside_quotes(rest(), " when ")) {
            markers.push_back({word_end + *w, 5, false});
            body_end = word_end + *w;
        }
        if (!coloured)
            if (auto c = colour_at(rest())) {
                markers.push_back({word_end + *c, 3, true});
                body_end = word_end + *c;
            }
        // A quote in the body splits it into a formula, a sentence up to the closing quote (or the
        // body's end if unclosed), and a formula after.
        std::size_t q = text.find('"', word_end);
        if (q != std::string_view::npos && q < body_end) {
            formula_at(word_end, q);
            std::size_t q2 = text.find('"', q + 1);
            std::size_t close = q2 == std::string_view::npos || q2 >= body_end ? body_end : q2 + 1;
            sentence_at(q, close);
            formula_at(close, body_end);
        } else {
            formula_at(word_end, body_end);
        }
        std::sort(markers.begin(), markers.end(), [](const Marker& a, const Marker& b) { return a.at < b.at; });
        for (std::size_t i = 0; i < markers.size(); ++i) {
            std::size_t next = i + 1 < markers.size() ? markers[i + 1].at : end;
            // Clamped so a keyword never runs into the marker that follows it.
            std::size_t kw_end = std::min(markers[i].at + markers[i].length, next);
            add(markers[i].at, kw_end, Ink::Keyword);
            if (markers[i].colour)
                add(kw_end, next, Ink::Name);
            else
                formula_at(kw_end, next);
        }
    }
    // Without '=' the whole line is a Fault. The trimmed name between the word and '=' is recorded
    // once, and state values are coloured as literals rather than formulas.
    void declaration(std::size_t start, std::size_t word_end, bool literal) {
        std::size_t eq = text.find('=', word_end);
        if (eq == std::string_view::npos) return add(start, text.size(), Ink::Fault);
        add(start, word_end, Ink::Keyword);
        add(word_end, eq, Ink::Name);
        add(eq, eq + 1, Ink::Plain);
        if (literal)
            add(eq + 1, text.size(), Ink::Literal);
        else
            formula_at(eq + 1, text.size());
        std::string name(trimmed(text.substr(word_end, eq - word_end)));
        if (!name.empty() && std::find(declared.begin(), declared.end(), name) == declared.end()) declared.push_back(name);
    }
    // A line of label, optional (unit), optional range with "..", then '=' and a formula. Without
    // a lone '=' the whole line is a Fault.
    void row(std::size_t start) {
        auto eq_rel = lone_equals(text.substr(start));
        if (!eq_rel) return add(start, text.size(), Ink::Fault);
        std::size_t eq = start + *eq_rel;
        std::string_view left = text.substr(0, eq);
        std::size_t npos = std::string_view::npos;
        std::size_t unit_s = npos, unit_e = npos, range_s = npos;
        // The unit and the range are searched only left of the '='.
        std::size_t open = left.find('(', start);
        if (open != npos) {
            std::size_t close = left.find(')', open);
            if (close != npos) unit_s = open, unit_e = close + 1;
        }
        std::size_t dots = left.find("..", start);
        if (dots != npos) {
            // Walks back to the preceding blank so a whole token such as "0..100" is coloured as
            // the range.
            range_s = dots;
            while (range_s > start && !blank(left[range_s - 1])) --range_s;
        }
        std::size_t label_s = start;
        if (left.size() > start && left[start] == '~') {
            add(start, start + 1, Ink::Keyword);
            label_s = start + 1;
        }
        // npos is larger than any position, so an absent unit or range never ends the label early.
        std::size_t label_e = std::min({unit_s, range_s, eq});
        add(label_s, label_e, Ink::Plain);
        std::size_t placed = std::max(label_e, label_s);
        struct Part {
            std::size_t s, e;
            Ink ink;
        };
        std::vector<Part> parts;
        if (unit_s != npos) parts.push_back({unit_s, unit_e, Ink::Quiet});
        if (range_s != npos) parts.push_back({range_s, eq, Ink::Literal});
        std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.s < b.s; });
        for (const Part& p : parts) {
            // Parts overlapping one already placed are skipped. Gaps between parts get no piece
            // and take the text colour in layout.
            if (p.s < placed) continue;
            add(p.s, p.e, p.ink);
            placed = p.e;
        }
        add(eq, eq + 1, Ink::Quiet);
        formula_at(eq + 1, text.size());
    }
};

enum class Rule { Shape, Let, State, Quiet, Name, Literal };

std::optional<Rule> rule_of(std::string_view word) {
    static constexpr std::pair<std::string_view, Rule> TABLE[] = {
        {"dot", Rule::Shape},      {"box", Rule::Shape},    {"arc", Rule::Shape},     {"line", Rule::Shape},
        {"ring", Rule::Shape},     {"text", Rule::Shape},   {"path", Rule::Shape},    {"here", Rule::Shape},
        {"let", Rule::Let},        {"remember", Rule::Let}, {"state", Rule::State},   {"about", Rule::Quiet},
        {"module", Rule::Quiet},   {"panel", Rule::Name},   {"paint", Rule::Name},    {"screen", Rule::Name},
        {"instead", Rule::Name},   {"columns", Rule::Literal}};
    // Quick reject: every word in the table has 3 to 8 characters.
    if (word.size() < 3 || word.size() > 8) return std::nullopt;
    for (auto [w, r] : TABLE)
        if (w == word) return r;
    return std::nullopt;
}

}  // namespace

// The first non-blank character decides the rule: '#' makes a quiet comment, '"' starts a sentence
// line, and anything else is looked up as a word.
void colour_line(std::string_view text, std::size_t offset, std::vector<Piece>& pieces,
                 std::vector<std::string>& declared, const Formula& formula) {
    std::vector<Piece> mine;
    Line line{text, offset, mine, declared, formula};
    std::size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    if (i < text.size()) {
        if (text[i] == '#') {
            line.add(i, text.size(), Ink::Quiet);
        } else if (text[i] == '"') {
            // The last quote on the line closes the sentence; a lone opening quote runs it to the
            // end. "when" is then found as a plain substring after it.
            std::size_t q = text.rfind('"');
            std::size_t close = q == i ? text.size() : q + 1;
            line.sentence_at(i, close);
            std::size_t when = text.find("when", close);
            if (when == std::string_view::npos) {
                line.add(close, text.size(), Ink::Plain);
            } else {
                line.add(close, when, Ink::Plain);
                line.add(when, when + 4, Ink::Keyword);
                line.formula_at(when + 4, text.size());
            }
        } else {
            std::size_t w = i;
            while (w < text.size() && !blank(text[w])) ++w;
            auto rule = rule_of(text.substr(i, w - i));
            // Unknown words land in the Shape case, where the empty rule sends them to row.
            switch (rule.value_or(Rule::Shape)) {
            case Rule::Shape:
                if (!rule) {
                    line.row(i);
                    break;
                }
                line.add(i, w, Ink::Keyword);
                line.shape(w);
                break;
            case Rule::Let: line.declaration(i, w, false); break;
            case Rule::State: line.declaration(i, w, true); break;
            case Rule::Quiet:
            case Rule::Name:
            case Rule::Literal:
                line.add(i, w, Ink::Keyword);
                line.add(w, text.size(),
                         *rule == Rule::Quiet ? Ink::Quiet : *rule == Rule::Name ? Ink::Name : Ink::Literal);
                break;
            }
        }
    }
    // shape adds body pieces before marker pieces, so they are sorted by start. The stable sort
    // keeps the order of pieces that start together.
    std::stable_sort(mine.begin(), mine.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    pieces.insert(pieces.end(), mine.begin(), mine.end());
}

}  // namespace kerbwright::widgets::code
