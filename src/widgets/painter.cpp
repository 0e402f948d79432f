/*
 * Implements the Painter's draw calls on ImGui's draw list, and the Recorder, which appends an Op
 * for each call and then draws through Painter as well. Public calls fade the colour first, so
 * recorded colours are the faded ones. Layers keep a stack of draw lists being split, with one
 * reusable splitter per nesting depth.
 */
#include "src/widgets/painter.hpp"

#include <imgui_internal.h>

namespace kerbwright::widgets {

// Resolved on each call, so with `into` null it follows whichever window is current.
ImDrawList* Painter::list() const { return into ? into : ImGui::GetWindowDrawList(); }

void Painter::split(int n) {
    std::size_t depth = split_lists_.size();
    // Splitters are created once per depth and kept, so later frames reuse them. channel and merge
    // act on the innermost split and do nothing when none is open.
    if (splitters_.size() <= depth) splitters_.push_back(std::make_unique<ImDrawListSplitter>());
    split_lists_.push_back(list());
    splitters_[depth]->Split(split_lists_.back(), n);
}

void Painter::channel(int i) {
    if (split_lists_.empty()) return;
    splitters_[split_lists_.size() - 1]->SetCurrentChannel(split_lists_.back(), i);
}

void Painter::merge() {
    if (split_lists_.empty()) return;
    splitters_[split_lists_.size() - 1]->Merge(split_lists_.back());
    split_lists_.pop_back();
}

void Painter::do_rect_filled(ImVec2 min, ImVec2 max, Colour c, float rounding) {
    list()->AddRectFilled(min, max, to_draw_list(c), rounding);
}

void Painter::do_rect(ImVec2 min, ImVec2 max, Colour c, float rounding, float width) {
    // Inset by half the stroke so it stays within min..max: a width of 2 moves each edge 1 px in.
    float h = width * 0.5f;
    list()->AddRect(ImVec2(min.x + h, min.y + h), ImVec2(max.x - h, max.y - h), to_draw_list(c), rounding, 0, width);
}

void Painter::do_line(ImVec2 a, ImVec2 b, Colour c, float width) {
    list()->AddLine(a, b, to_draw_list(c), width);
}

void Painter::do_polyline(std::span<const ImVec2> points, Colour c, float width) {
    if (points.size() < 2) return;
    list()->AddPolyline(points.data(), static_cast<int>(points.size()), to_draw_list(c), 0, width);
}

void Painter::do_circle_filled(ImVec2 centre, float radius, Colour c) {
    list()->AddCircleFilled(centre, radius, to_draw_list(c), 8);
}

void Painter::mesh(std::span<const ImVec2> vertices, std::span<const Colour> colours,
                   std::span<const ImDrawIdx> indices) {
    // The colours are copied to fade them only below full opacity.
    if (opacity >= 1.0f) return do_mesh(vertices, colours, indices);
    std::vector<Colour> f(colours.begin(), colours.end());
    for (Colour& c : f) c = faded(c);
    do_mesh(vertices, f, indices);
}

void Painter::do_mesh(std::span<const ImVec2> vertices, std::span<const Colour> colours,
                      std::span<const ImDrawIdx> indices) {
    if (vertices.empty() || colours.size() < vertices.size() || indices.size() < 3) return;
    ImDrawList* l = list();
    // Indices are rounded down to whole triangles: 7 become 6.
    int n = static_cast<int>(indices.size() / 3 * 3);
    l->PrimReserve(n, static_cast<int>(vertices.size()));
    ImVec2 uv = l->_Data->TexUvWhitePixel;
    // The given indices count from the first vertex passed. Adding the list's current vertex index
    // makes them point at the vertices written just below, all of which use the white-pixel UV for
    // solid colour.
    auto base = static_cast<ImDrawIdx>(l->_VtxCurrentIdx);
    for (std::size_t i = 0; i < vertices.size(); ++i) l->PrimWriteVtx(vertices[i], uv, to_draw_list(colours[i]));
    for (int i = 0; i < n; ++i) l->PrimWriteIdx(static_cast<ImDrawIdx>(base + indices[static_cast<std::size_t>(i)]));
}

void Painter::do_text(ImVec2 at, Face face, float size, Colour c, std::string_view s, float wrap) {
    if (s.empty()) return;
    ImFont* font = fonts_.pick(face, size);
    if (!font) return;
    list()->AddText(font, size, at, to_draw_list(c), s.data(), s.data() + s.size(), wrap);
}

// Pointers into ops, valid until ops next changes.
std::vector<const Recorder::Op*> Recorder::of(Kind k) const {
    std::vector<const Op*> out;
    for (const Op& op : ops)
        if (op.kind == k) out.push_back(&op);
    return out;
}

const Recorder::Op* Recorder::text_op(std::string_view s) const {
    for (const Op& op : ops)
        if (op.kind == Kind::Text && op.text == s) return &op;
    return nullptr;
}

void Recorder::do_rect_filled(ImVec2 min, ImVec2 max, Colour c, float rounding) {
    // Records the already faded colour, then draws as Painter would, so recording leaves the draw
    // list unchanged.
    ops.push_back({Kind::Fill, min, max, c, 0, rounding});
    Painter::do_rect_filled(min, max, c, rounding);
}
void Recorder::do_rect(ImVec2 min, ImVec2 max, Colour c, float rounding, float width) {
    ops.push_back({Kind::Outline, min, max, c, width, rounding});
    Painter::do_rect(min, max, c, rounding, width);
}
void Recorder::do_line(ImVec2 a, ImVec2 b, Colour c, float width) {
    ops.push_back({Kind::Line, a, b, c, width});
    Painter::do_line(a, b, c, width);
}
void Recorder::do_polyline(std::span<const ImVec2> points, Colour c, float width) {
    Op op{Kind::Polyline, {}, {}, c, width};
    op.points.assign(points.begin(), points.end());
    ops.push_back(std::move(op));
    Painter::do_polyline(points, c, width);
}
void Recorder::do_circle_filled(ImVec2 centre, float radius, Colour c) {
    // A circle keeps its centre in both a and b and its radius in width.
    ops.push_back({Kind::Circle, centre, centre, c, radius});
    Painter::do_circle_filled(centre, radius, c);
}
void Recorder::do_mesh(std::span<const ImVec2> vertices, std::span<const Colour> colours,
                       std::span<const ImDrawIdx> indices) {
    // A mesh's colour is its first vertex's colour, or the default when it has none.
    Op op{Kind::Mesh, {}, {}, colours.empty() ? Colour{} : colours[0]};
    op.points.assign(vertices.begin(), vertices.end());
    op.colours.assign(colours.begin(), colours.end());
    ops.push_back(std::move(op));
    Painter::do_mesh(vertices, colours, indices);
}
void Recorder::do_text(ImVec2 at, Face face, float size, Colour c, std::string_view s, float wrap) {
    Op op{Kind::Text, at, at, c, size, 0, face};
    op.text = std::string(s);
    ops.push_back(std::move(op));
    Painter::do_text(at, face, size, c, s, wrap);
}

}  // namespace kerbwright::widgets
