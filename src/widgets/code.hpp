#pragma once
// The code view of the screen language: coloured text over ImGui's multi-line editor, an
// underlined error span, caret access by byte offset, snippet insertion and a suggestion list.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::code {

enum class Ink : std::uint8_t { Literal = 0, Name, Function, Keyword, Plain, Quiet, Fault };

struct Piece {
    std::size_t start = 0, end = 0;  // bytes of the whole text
    Ink ink = Ink::Plain;
};

// The colouring of one formula (the language's own lexer does it).
using Formula = std::function<std::vector<Piece>(std::string_view)>;

enum class Mode { Formula, Document };

struct Span {
    std::size_t start = 0, end = 0;
};

struct Run {
    std::size_t start = 0, end = 0;
    Colour colour;
    bool underlined = false;
};

Colour colour_of(Ink ink);

// The pieces of one document line; `declared` gathers let, remember and state names.
void colour_line(std::string_view line, std::size_t offset, std::vector<Piece>& pieces,
                 std::vector<std::string>& declared, const Formula& formula);

// Coloured runs covering the whole text, kept per editor id until the inputs change.
const std::vector<Run>& layout(Ui& ui, Id editor, std::string_view text, Mode mode, std::optional<Span> error,
                               const Formula& formula);

// The multi-line editor with its colouring; true when the text changed this frame.
bool editor(Ui& ui, std::string_view label, std::string& text, ImVec2 size, Mode mode, std::optional<Span> error,
            const Formula& formula);
// The id ImGui keeps the state of the editor `label` drawn in the layout `parent` under.
Id editor_id(Id parent, std::string_view label);

std::optional<std::size_t> caret(Id editor, std::string_view text);
void put_caret(Id editor, std::string_view text, std::size_t byte_offset);
// Puts the snippet on a line of its own after the caret's line and the caret behind it.
void insert(Id editor, std::string& text, std::string_view snippet);

struct Suggestion {
    std::string name;
    std::string description;
};
// The pop-up list under an editor; the clicked row.
std::optional<std::size_t> list(Ui& ui, std::string_view popup, ImRect anchor, const std::vector<Suggestion>& items,
                                std::optional<std::size_t> lit);

// An error's text as the editor shows it: every backtick removed.
std::string said(std::string_view error_text);

}  // namespace kerbwright::widgets::code
