#pragma once
// The kit's plot: lines, vertical and horizontal lines and point markers in plot units over a
// grid, a legend, a default view with zoom (wheel), pan (drag) and double-click reset, equal
// axes on request. Immediate mode: begin, add items, end, every frame.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::plot {

struct Point {
    double x = 0, y = 0;
};

struct View {
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
};

struct Setup {
    ImVec2 size{0, 0};  // 0 width: all the available width
    View view;          // the default view
    bool interactive = true;
    bool equal_axes = false;
    bool legend = true;
    float legend_size = 11.0f;  // text size of the legend, before look::SCALE
    float legend_opacity = 0.55f;
    // Label of a horizontal grid mark; an empty text leaves the mark unlabelled.
    std::function<std::string(double)> x_label;
};

class Plot {
public:
    Plot(Ui& ui, std::string_view id, const Setup& setup);
    ~Plot();
    Plot(const Plot&) = delete;
    Plot& operator=(const Plot&) = delete;

    // A line through points in order; a non-empty name adds a legend entry.
    void line(std::span<const Point> points, Colour colour, float width, std::string_view name = {});
    void vline(double x, Colour colour, float width);
    void hline(double y, Colour colour, float width);
    void points(std::span<const Point> points, Colour colour, float radius, std::string_view name = {});
    // Back to the default view from the next drawing on.
    void reset_view();

    bool hovered() const { return hovered_; }
    // The pointer in plot units while it is over the plot.
    std::optional<Point> pointer() const;
    const ImRect& rect() const { return rect_; }
    const View& view() const { return view_; }
    ImVec2 to_screen(Point p) const;
    Point to_plot(ImVec2 p) const;

private:
    void interact();
    void grid();
    void legend();

    Ui& ui_;
    Id id_;
    Setup setup_;
    ImRect rect_;
    View view_;
    bool hovered_ = false;
    std::vector<ImVec2> scratch_;
    struct Entry {
        std::string name;
        Colour colour;
    };
    std::vector<Entry> entries_;
};

// The grid step for a span: 1, 2 or 5 times a power of ten, about `marks` marks.
double nice_step(double span, int marks);

}  // namespace kerbwright::widgets::plot
