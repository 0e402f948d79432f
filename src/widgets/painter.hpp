#pragma once
// All custom drawing goes through a Painter over ImGui's draw list, so tests can record what a
// widget drew (shapes, text, colours) without looking at pixels.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "src/colour.hpp"
#include "src/widgets/fonts.hpp"

namespace kerbwright::widgets {

class Painter {
public:
    explicit Painter(const Fonts& fonts) : fonts_(fonts) {}
    virtual ~Painter() = default;

    // Every colour drawn is first scaled by this (a layout's drawing opacity).
    float opacity = 1.0f;
    // Draw into this list; nullptr means the current window's.
    ImDrawList* into = nullptr;

    void rect_filled(ImVec2 min, ImVec2 max, Colour c, float rounding = 0) {
        do_rect_filled(min, max, faded(c), rounding);
    }
    // The outline is drawn inside the rectangle's edge.
    void rect(ImVec2 min, ImVec2 max, Colour c, float rounding = 0, float width = 1) {
        do_rect(min, max, faded(c), rounding, width);
    }
    void line(ImVec2 a, ImVec2 b, Colour c, float width = 1) { do_line(a, b, faded(c), width); }
    void polyline(std::span<const ImVec2> points, Colour c, float width) { do_polyline(points, faded(c), width); }
    void circle_filled(ImVec2 centre, float radius, Colour c) { do_circle_filled(centre, radius, faded(c)); }
    // Triangles (three indices each) over vertices with a colour each, blended between them.
    void mesh(std::span<const ImVec2> vertices, std::span<const Colour> colours, std::span<const ImDrawIdx> indices);
    void text(ImVec2 at, Face face, float size, Colour c, std::string_view s, float wrap = 0) {
        do_text(at, face, size, faded(c), s, wrap);
    }
    void push_clip(ImVec2 min, ImVec2 max) { list()->PushClipRect(min, max, true); }
    void pop_clip() { list()->PopClipRect(); }
    // Draw-order layers, nestable: a frame's fill can be drawn after its contents yet lie under
    // them. Every split is ended by a merge on the same draw list.
    void split(int n);
    void channel(int i);
    void merge();

    const Fonts& fonts() const { return fonts_; }
    ImDrawList* list() const;

protected:
    virtual void do_rect_filled(ImVec2 min, ImVec2 max, Colour c, float rounding);
    virtual void do_rect(ImVec2 min, ImVec2 max, Colour c, float rounding, float width);
    virtual void do_line(ImVec2 a, ImVec2 b, Colour c, float width);
    virtual void do_polyline(std::span<const ImVec2> points, Colour c, float width);
    virtual void do_circle_filled(ImVec2 centre, float radius, Colour c);
    virtual void do_mesh(std::span<const ImVec2> vertices, std::span<const Colour> colours,
                         std::span<const ImDrawIdx> indices);
    virtual void do_text(ImVec2 at, Face face, float size, Colour c, std::string_view s, float wrap);

private:
    std::vector<std::unique_ptr<ImDrawListSplitter>> splitters_;
    std::vector<ImDrawList*> split_lists_;
    Colour faded(Colour c) const { return opacity >= 1.0f ? c : scaled(c, opacity < 0 ? 0 : opacity); }
    const Fonts& fonts_;
};

// A painter that also keeps a list of everything drawn, for tests.
class Recorder : public Painter {
public:
    enum class Kind { Fill, Outline, Line, Polyline, Circle, Text, Mesh };
    struct Op {
        Kind kind;
        ImVec2 a{}, b{};
        Colour colour;
        float width = 0;  // outline or line width; text size; circle radius
        float rounding = 0;
        Face face = Face::Mono;
        std::string text;
        std::vector<ImVec2> points;
        std::vector<Colour> colours;  // a mesh's, per vertex
    };

    using Painter::Painter;
    std::vector<Op> ops;
    void clear() { ops.clear(); }

    std::vector<const Op*> of(Kind k) const;
    // The first text op whose text equals `s`, or nullptr.
    const Op* text_op(std::string_view s) const;
    bool drew_text(std::string_view s) const { return text_op(s) != nullptr; }

protected:
    void do_rect_filled(ImVec2 min, ImVec2 max, Colour c, float rounding) override;
    void do_rect(ImVec2 min, ImVec2 max, Colour c, float rounding, float width) override;
    void do_line(ImVec2 a, ImVec2 b, Colour c, float width) override;
    void do_polyline(std::span<const ImVec2> points, Colour c, float width) override;
    void do_circle_filled(ImVec2 centre, float radius, Colour c) override;
    void do_mesh(std::span<const ImVec2> vertices, std::span<const Colour> colours,
                 std::span<const ImDrawIdx> indices) override;
    void do_text(ImVec2 at, Face face, float size, Colour c, std::string_view s, float wrap) override;
};

}  // namespace kerbwright::widgets
