/*
 * Draws titled cards whose background is painted after their contents. open splits the paint into
 * two channels and draws the title and body on the upper one; close paints the fill and outline on
 * the lower one and merges them beneath. open narrows the window's work and content right edges to
 * the card's inner margin, and close restores them from the Frame it returned, so each open needs
 * one close in the same window. Columns lay out equal-width columns the same way. The target
 * helpers keep a per-group height in ui.memory, so cards in one row pad to the tallest height
 * measured the frame before.
 */
#include "src/widgets/panel.hpp"

#include <algorithm>
#include <string>

#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"

namespace kerbwright::widgets::panel::detail {
namespace {

// Inner padding in pixels between the card edge and its contents. open's minimum width of 2 ×
// MARGIN_X keeps the narrowed content edge from falling left of where the content starts.
constexpr float MARGIN_X = 14, MARGIN_Y = 12;

// Returns the title as given, or with ASCII a–z raised to capitals when look::SHOUT is set. Other
// bytes, including multi-byte UTF-8, pass through unchanged.
std::string shown_title(std::string_view title) {
    std::string t(title);
    if (look::SHOUT)
        for (char& c : t)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return t;
}

// Entrance progress after the cascade delay; 1 without motion.
float entrance(Ui& ui, Id id, float top) {
    // Without motion the card is shown fully at once.
    if (!motion::ON) return 1.0f;
    float p = motion::arrival(ui.memory, id);
    // Cascade delays cards that sit lower in the root window. rel is the card top's fraction of
    // the window height, and d is rel × 0.55 × the strength factor, capped at 0.55. Progress is
    // then remapped to start at d. Example: a top halfway down with factor 1 gives d = 0.275, so
    // arrival 0.5 becomes (0.5 − 0.275) / 0.725 ≈ 0.31.
    if (motion::PARTS & motion::CASCADE) {
        float s = look::factor(motion::STRENGTH);
        ImGuiWindow* root = ImGui::GetCurrentWindow()->RootWindow;
        // Height is floored at 1 so an empty or collapsed window does not divide by zero.
        float height = std::max(root->InnerRect.GetHeight(), 1.0f);
        float rel = (top - root->InnerRect.Min.y) / height;
        float d = std::min(std::clamp(rel, 0.0f, 1.0f) * 0.55f * s, 0.55f);
        p = std::max((p - d) / std::max(1.0f - d, 0.05f), 0.0f);
    }
    return p;
}

}  // namespace

// Records everything close must restore (opacity, the two right edges, content_top) in the
// returned Frame before changing it.
Frame open(Ui& ui, std::string_view title) {
    Frame f;
    f.id = ui.auto_id();
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    f.saved_opacity = ui.paint.opacity;
    float p = entrance(ui, f.id, w->DC.CursorPos.y);
    // While entering, the whole card is drawn at opacity p. With RISE, the cursor is advanced by
    // up to 14 px × the strength factor, which shrinks to 0 as p reaches 1.
    if (p < 1.0f) {
        ui.paint.opacity = std::clamp(p, 0.0f, 1.0f);
        if (motion::PARTS & motion::RISE) advance((1.0f - p) * 14.0f * look::factor(motion::STRENGTH));
    }
    f.outline = theme::noninteractive_outline();
    // The glow reads the hover flag that close stored for this card last frame, so it lags the
    // pointer by one frame; a missing flag counts as not hovered. The outline moves up to 55%
    // toward an opaque highlight.
    if (motion::ON && (motion::PARTS & motion::LIFT)) {
        bool* hovered = ui.memory.flag(derive(f.id, "hovered"));
        float a = ui.memory.animate_bool(derive(f.id, "glow"), hovered && *hovered, motion::hover_seconds());
        if (a > 0.0f) {
            Colour high = Palette::highlight();
            high.a = 255;
            f.outline = blended(f.outline, high, 0.55f * a);
        }
    }
    f.start = w->DC.CursorPos;
    f.width = std::max(ImGui::GetContentRegionAvail().x, 2.0f * MARGIN_X);
    f.saved_work_max = w->WorkRect.Max.x;
    f.saved_content_max = w->ContentRegionRect.Max.x;
    // Narrowing both right edges to the inner margin makes the body's widgets size and wrap within
    // the card.
    w->WorkRect.Max.x = w->ContentRegionRect.Max.x = f.start.x + f.width - MARGIN_X;
    // Channel 1 receives the title and body. close draws the backdrop on channel 0, which merge
    // places beneath them.
    ui.paint.split(2);
    ui.paint.channel(1);
    // Scopes the body's ids under the card's id, so two cards can hold widgets with the same
    // label.
    ImGui::PushID(static_cast<int>(f.id));
    w->DC.CursorPos = ImVec2(f.start.x + MARGIN_X, f.start.y + MARGIN_Y);
    ImGui::BeginGroup();
    // content_top moves to the first line inside the card so pad_to measures body height from
    // here; close restores the outer value.
    f.saved_content_top = ui.content_top;
    ui.content_top = w->DC.CursorPos.y;
    label(ui, shown_title(title), 11.0f * Ui::scale(), Palette::highlight(), Ui::body_face());
    advance(8.0f);
    return f;
}

// Takes the Frame from the matching open and undoes open's changes in reverse order.
void close(Ui& ui, Frame& f) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    ImGui::EndGroup();
    ImGui::PopID();
    ui.content_top = f.saved_content_top;
    // The group's item rect covers the title and body, so the card's bottom is that rect's bottom
    // plus the lower margin.
    float bottom = ImGui::GetItemRectMax().y + MARGIN_Y;
    ImRect rect(f.start, ImVec2(f.start.x + f.width, bottom));
    w->WorkRect.Max.x = f.saved_work_max;
    w->ContentRegionRect.Max.x = f.saved_content_max;

    ui.paint.channel(0);
    // The fill is the backdrop blended toward the non-interactive fill by 0.55 × the GROUND
    // factor, clamped to 0..1.
    float ground = std::clamp(0.55f * look::factor(look::GROUND), 0.0f, 1.0f);
    float corners = static_cast<float>(look::CORNERS);
    ui.paint.rect_filled(rect.Min, rect.Max, blended(theme::backdrop(), theme::noninteractive_fill(), ground), corners);
    ui.paint.rect(rect.Min, rect.Max, f.outline, corners, look::factor(look::EDGES));
    ui.paint.merge();
    ui.paint.opacity = f.saved_opacity;

    // The cursor returns to the card's top-left and a Dummy of the whole card size is submitted,
    // so layout advances past the card as one item.
    ImGui::SetCursorScreenPos(f.start);
    ImGui::Dummy(rect.GetSize());

    // Hover is tested against the card clipped to the window, so a card partly scrolled out counts
    // only its visible part.
    ImRect seen = rect;
    seen.ClipWith(w->ClipRect);
    bool inside = seen.Contains(ImGui::GetIO().MousePos);
    Id hover_id = derive(f.id, "hovered");
    bool* stored = ui.memory.flag(hover_id);
    // Written only when the value changed or was never stored.
    if (!stored || *stored != inside) ui.memory.set_flag(hover_id, inside);
}

// Column width is the available width minus count − 1 gaps, divided by count. Example: 500 px, 3
// columns and 8 px spacing give (500 − 16) / 3 ≈ 161.3 px. Assumes count ≥ 1.
Columns begin_columns(int count) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    Columns c;
    c.origin = w->DC.CursorPos;
    c.count = count;
    c.spacing = ImGui::GetStyle().ItemSpacing.x;
    c.width = (ImGui::GetContentRegionAvail().x - c.spacing * static_cast<float>(count - 1)) / static_cast<float>(count);
    c.bottom = c.origin.y;
    c.saved_work_max = w->WorkRect.Max.x;
    c.saved_content_max = w->ContentRegionRect.Max.x;
    return c;
}

void column(Columns& c, int i) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    // Column i starts at origin.x + i × (width + spacing), rounded. Its right edge bounds the work
    // and content rects until the next column or end_columns.
    float x = round32(c.origin.x + static_cast<float>(i) * (c.width + c.spacing));
    w->WorkRect.Max.x = w->ContentRegionRect.Max.x = x + c.width;
    w->DC.CursorPos = ImVec2(x, c.origin.y);
    ImGui::BeginGroup();
}

void end_column(Columns& c) {
    ImGui::EndGroup();
    // bottom tracks the lowest column end so end_columns can reserve the tallest column's height.
    c.bottom = std::max(c.bottom, ImGui::GetItemRectMax().y);
}

// Restores the edges saved by begin_columns and submits one Dummy spanning all columns from the
// origin, so the following layout continues below the tallest column.
void end_columns(Columns& c) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    w->WorkRect.Max.x = c.saved_work_max;
    w->ContentRegionRect.Max.x = c.saved_content_max;
    ImGui::SetCursorScreenPos(c.origin);
    ImGui::Dummy(ImVec2(c.width * static_cast<float>(c.count) + c.spacing * static_cast<float>(c.count - 1),
                        c.bottom - c.origin.y));
}

// Mixes the current layout id with kind and key, so the same key used by a pair and a trio, or in
// another layout, keeps separate heights.
Id group_id(Ui& ui, std::string_view kind, std::string_view key) { return derive(derive(ui.layout_id(), kind), key); }

float target_of(Ui& ui, Id id) {
    float* t = ui.memory.number(id);
    // Nothing stored yet gives 0, so a group's first frame gets no padding.
    return t ? *t : 0.0f;
}

void store_target(Ui& ui, Id id, float h) { ui.memory.set_number(id, h); }

// Height is the cursor's furthest y minus the content_top set by open. height_out gets this
// unpadded value, so the stored maximum can shrink when contents shrink. If last frame's target
// exceeds the height by more than half a pixel, the max position is extended so the enclosing
// group grows to it. Example: 80 px of content with target 120 puts CursorMaxPos.y at content_top
// + 120.
void pad_to(Ui& ui, float& height_out, float target) {
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    float h = w->DC.CursorMaxPos.y - ui.content_top;
    height_out = h;
    if (target - h > 0.5f) w->DC.CursorMaxPos.y = ui.content_top + target;
}

}  // namespace kerbwright::widgets::panel::detail
