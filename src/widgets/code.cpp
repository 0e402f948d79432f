/*
 * Shows code in colour by drawing ImGui's multi-line editor with transparent text and painting
 * coloured runs over it, scrolled to match. `layout` turns lexer pieces into gap-free runs and
 * keeps them in the UI memory under a hash of their inputs. `caret`, `put_caret` and `insert`
 * translate between byte offsets and the editor's character index, and `insert` rewrites the
 * editor's own buffers. `list` draws a suggestion pop-up, and `said` strips backticks from error
 * text.
 */
#include "src/widgets/code.hpp"

#include <imgui_stdlib.h>

#include "src/theme.hpp"

namespace kerbwright::widgets::code {
namespace {

// The cached runs of one editor together with the hash of the inputs they were built from.
struct Kept {
    std::uint64_t hash = 0;
    std::vector<Run> runs;
};

// One xor-then-multiply step used to fold each input into the hash.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001B3ull; }

// The backdrop colour is folded in because run colours are baked in when built, so a theme change
// rebuilds them.
std::uint64_t hash_of(std::string_view text, Mode mode, std::optional<Span> error) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    h = mix(h, static_cast<std::uint64_t>(mode));
    h = mix(h, error ? 1 : 0);
    // The span's bounds enter the hash only when there is an error.
    if (error) h = mix(mix(h, error->start), error->end);
    Colour window = theme::backdrop();
    return mix(h, (std::uint64_t(window.r) << 16) | (std::uint64_t(window.g) << 8) | window.b);
}

// Bytes past the end are clamped, so the count never exceeds the text's characters.
std::size_t chars_before(std::string_view text, std::size_t byte) {
    return characters(text.substr(0, std::min(byte, text.size())));
}

// Skips UTF-8 continuation bytes (10xxxxxx) while counting; in "aéb", character 2 starts at byte
// 3. An index past the end yields text.size().
std::size_t byte_of_char(std::string_view text, std::size_t index) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (n == index) return i;
        ++n;
    }
    return text.size();
}

// Null when ImGui holds no input state for this id.
ImGuiInputTextState* state_of(Id editor) {
    ImGuiInputTextState* st = ImGui::GetInputTextState(editor);
    return st;
}

}  // namespace

Colour colour_of(Ink ink) {
    switch (ink) {
    case Ink::Literal: return Palette::accent();
    case Ink::Name: return Palette::highlight();
    case Ink::Function: return Palette::good();
    case Ink::Keyword: return Palette::warning();
    case Ink::Plain: return Palette::text();
    case Ink::Quiet: return scaled(Palette::text(), 0.7f);
    case Ink::Fault: return Palette::critical();
    }
    return Palette::text();
}

// Reuses the cached runs while the hash matches. Otherwise pieces come from the formula lexer for
// the whole text, or line by line through colour_line. Those lines share `declared`, so names
// declared on earlier lines colour later uses. The pieces are then filled out into runs that cover
// every byte.
const std::vector<Run>& layout(Ui& ui, Id editor, std::string_view text, Mode mode, std::optional<Span> error,
                               const Formula& formula) {
    std::uint64_t h = hash_of(text, mode, error);
    Id key = derive(editor, "layout");
    if (Kept* kept = ui.memory.thing<Kept>(key); kept && kept->hash == h) return kept->runs;
    std::vector<Piece> pieces;
    if (mode == Mode::Formula) {
        if (formula) pieces = formula(text);
    } else {
        std::vector<std::string> declared;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t nl = text.find('\n', at);
            std::size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
            std::string_view line = text.substr(at, next - at);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
            colour_line(line, at, pieces, declared, formula);
            at = next;
        }
    }
    Kept fresh{h, {}};
    auto push = [&](std::size_t s, std::size_t e, Colour c) {
        if (s >= e) return;
        // A run is underlined when it overlaps the error span at all.
        bool under = error && s < error->end && error->start < e;
        fresh.runs.push_back({s, e, c, under});
    };
    std::size_t cursor = 0;
    for (const Piece& p : pieces) {
        // Clamping to the cursor keeps overlapping pieces from drawing a byte twice: a piece [5,
        // 9) after the cursor reached 7 becomes [7, 9).
        std::size_t s = std::max(p.start, cursor), e = std::min(p.end, text.size());
        push(cursor, s, Palette::text());
        push(s, e, colour_of(p.ink));
        cursor = std::max(cursor, e);
    }
    push(cursor, text.size(), Palette::text());
    ui.memory.set_thing(key, std::move(fresh));
    // Returns the stored vector, since `fresh` was moved into memory.
    return ui.memory.thing<Kept>(key)->runs;
}

// Hashes the label with the parent id as the seed.
Id editor_id(Id parent, std::string_view label) { return ImHashStr(label.data(), label.size(), parent); }

bool editor(Ui& ui, std::string_view label, std::string& text, ImVec2 size, Mode mode, std::optional<Span> error,
            const Formula& formula) {
    ImFont* font = ui.fonts.pick(Face::Mono, 14.0f * Ui::scale());
    ImGui::PushFont(font);
    // Transparent text lets ImGui keep editing, the caret and selection, while the painted runs
    // supply the visible glyphs.
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0, 0, 0, 0));
    std::string name(label);
    Id id = editor_id(ui.layout_id(), label);
    bool changed = ImGui::InputTextMultiline(name.c_str(), &text, size, ImGuiInputTextFlags_AllowTabInput);
    ImGui::PopStyleColor();
    ImRect frame(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    float scroll_x = 0, scroll_y = 0;
    char child[512];
    // Builds the child window name in ImGui's "window/label_ID" form to read the editor's vertical
    // scroll.
    ImFormatString(child, sizeof child, "%s/%s_%08X", ImGui::GetCurrentWindow()->Name, name.c_str(), id);
    if (ImGuiWindow* w = ImGui::FindWindowByName(child)) scroll_y = w->Scroll.y;
    if (ImGuiInputTextState* st = state_of(id)) scroll_x = st->ScrollX;
    const auto& runs = layout(ui, id, text, mode, error, formula);
    ImVec2 origin(frame.Min.x + ImGui::GetStyle().FramePadding.x - scroll_x,
                  frame.Min.y + ImGui::GetStyle().FramePadding.y - scroll_y);
    float fs = font->FontSize;
    // Clipped to the frame so scrolled-out text does not draw outside the editor.
    ui.paint.push_clip(frame.Min, frame.Max);
    std::string_view all = text;
    std::size_t line_start = 0;
    int line = 0;
    // Each run is split at newlines. x is measured from the start of the current line to the
    // piece, and y is the line number times the font size.
    for (const Run& r : runs) {
        std::size_t s = r.start;
        while (s < r.end) {
            std::size_t nl = all.find('\n', s);
            std::size_t e = nl == std::string_view::npos || nl >= r.end ? r.end : nl;
            float x = font->CalcTextSizeA(fs, FLT_MAX, 0, all.data() + line_start, all.data() + s).x;
            ImVec2 at(origin.x + x, origin.y + static_cast<float>(line) * fs);
            ui.paint.text(at, Face::Mono, fs, r.colour, all.substr(s, e - s));
            if (r.underlined && e > s) {
                float w = font->CalcTextSizeA(fs, FLT_MAX, 0, all.data() + s, all.data() + e).x;
                ui.paint.line(ImVec2(at.x, at.y + fs), ImVec2(at.x + w, at.y + fs), Palette::critical(), 1.5f);
            }
            // The run went on past a newline, so drawing continues on the next line just after it.
            if (e < r.end) {
                ++line;
                line_start = e + 1;
                s = e + 1;
            } else {
                s = e;
            }
        }
    }
    ui.paint.pop_clip();
    ImGui::PopFont();
    return changed;
}

// ImGui's cursor is a character index, so it is converted to a byte offset; nothing is returned
// when the editor holds no state.
std::optional<std::size_t> caret(Id editor, std::string_view text) {
    ImGuiInputTextState* st = state_of(editor);
    if (!st) return std::nullopt;
    return byte_of_char(text, static_cast<std::size_t>(st->Stb.cursor));
}

// Sets the cursor and collapses any selection onto it.
void put_caret(Id editor, std::string_view text, std::size_t byte_offset) {
    ImGuiInputTextState* st = state_of(editor);
    if (!st) return;
    int index = static_cast<int>(chars_before(text, byte_offset));
    st->Stb.cursor = st->Stb.select_start = st->Stb.select_end = index;
}

// The snippet goes at the end of the caret's line, or at the end of the text without a caret, with
// a newline before it unless one is already there. For "ab\ncd" with the caret at 1, p is 2, the
// text becomes "ab\nX\ncd" and the caret goes to 4, just after X.
void insert(Id editor, std::string& text, std::string_view snippet) {
    std::size_t p0 = caret(editor, text).value_or(text.size());
    std::size_t p = text.find('\n', p0);
    if (p == std::string::npos) p = text.size();
    std::string put = p > 0 && text[p - 1] != '\n' ? "\n" + std::string(snippet) : std::string(snippet);
    text.insert(p, put);
    // The active editor keeps its own copy of the text: give it the new one.
    if (ImGuiInputTextState* st = state_of(editor)) {
        // The wide and narrow buffers both need room for the terminating zero.
        st->TextW.resize(static_cast<int>(text.size()) + 1);
        st->CurLenW = ImTextStrFromUtf8(st->TextW.Data, st->TextW.Size, text.c_str(), nullptr);
        st->CurLenA = static_cast<int>(text.size());
        st->TextA.resize(static_cast<int>(text.size()) + 1);
        std::copy(text.begin(), text.end(), st->TextA.Data);
        st->TextA[static_cast<int>(text.size())] = 0;
        st->InitialTextA = st->TextA;
    }
    put_caret(editor, text, p + put.size());
}

// Opens a borderless, auto-sizing window 2 px below the anchor, at least 460 px wide, with one 22
// px row per suggestion. The lit row is shaded more strongly than a hovered one and wins over it.
// Returns the index of the row clicked this frame.
std::optional<std::size_t> list(Ui& ui, std::string_view popup, ImRect anchor, const std::vector<Suggestion>& items,
                                std::optional<std::size_t> lit) {
    std::string name = "##" + std::string(popup);
    ImGui::SetNextWindowPos(ImVec2(anchor.Min.x, anchor.Max.y + 2));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 6));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(to_draw_list(theme::backdrop())));
    ImGui::PushStyleColor(ImGuiCol_Border, ImGui::ColorConvertU32ToFloat4(to_draw_list(Palette::highlight())));
    ImGui::Begin(name.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::Dummy(ImVec2(460, 0));
    ImDrawList* outer = ui.paint.into;
    // The paint target is cleared while the pop-up draws and restored before End.
    ui.paint.into = nullptr;
    float s = Ui::scale();
    Id id = ui.auto_id();
    std::optional<std::size_t> clicked;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Hit hit = sense(derive(id, static_cast<std::uint32_t>(i)), ImVec2(std::max(ImGui::GetContentRegionAvail().x, 280.0f), 22));
        if (lit && *lit == i)
            ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, scaled(Palette::highlight(), 0.22f), 2);
        else if (hit.hovered)
            ui.paint.rect_filled(hit.rect.Min, hit.rect.Max, scaled(Palette::highlight(), 0.10f), 2);
        if (hit.hovered) pointing_hand();
        ImVec2 n = ui.measure(items[i].name, 14 * s, Face::Mono);
        ImVec2 d = ui.measure(items[i].description, 11 * s, Face::Sans);
        float cy = hit.rect.GetCenter().y;
        ui.paint.text(ImVec2(hit.rect.Min.x + 6, cy - n.y / 2), Face::Mono, 14 * s, Palette::accent(), items[i].name);
        ui.paint.text(ImVec2(hit.rect.Min.x + 130, cy - d.y / 2), Face::Sans, 11 * s, theme::weak(), items[i].description);
        if (hit.clicked) clicked = i;
    }
    advance(2);
    label(ui, "tab takes the lit one · esc closes", 11 * s, theme::weak(), Ui::body_face());
    ui.paint.into = outer;
    ImGui::End();
    // Pops exactly the two colours and two style vars pushed above.
    ImGui::PopStyleColor(2);
    ImGui::PopStyleVar(2);
    return clicked;
}

std::string said(std::string_view error_text) {
    std::string out;
    out.reserve(error_text.size());
    for (char c : error_text)
        if (c != '`') out.push_back(c);
    return out;
}

}  // namespace kerbwright::widgets::code
