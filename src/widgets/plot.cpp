/*
 * Implements an immediate-mode plot rebuilt each frame. The constructor reserves the item and
 * restores the view saved in ui.memory, or the setup's default. It then applies pan and zoom
 * input, saves the view back, paints the backdrop and grid, and pushes a clip rect. line, points,
 * vline and hline map plot units through to_screen inside that clip, and named items collect
 * legend entries. The destructor pops the clip and draws the legend and border on top; plots
 * sharing an id share one stored view.
 */
#include "src/widgets/plot.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "src/theme.hpp"

namespace kerbwright::widgets::plot {
namespace {

// Widens the shorter axis so one unit spans the same pixels on both, keeping the centre. Example:
// view 0..10 × 0..10 in a 200 × 100 rect gives ux 0.05, uy 0.1 and u 0.1, so x becomes −5..15 and
// y stays 0..10.
View equalised(View v, const ImRect& r) {
    double w = std::max<double>(r.GetWidth(), 1), h = std::max<double>(r.GetHeight(), 1);
    double ux = (v.x1 - v.x0) / w, uy = (v.y1 - v.y0) / h;
    double u = std::max(ux, uy);
    double cx = (v.x0 + v.x1) / 2, cy = (v.y0 + v.y1) / 2;
    return {cx - u * w / 2, cx + u * w / 2, cy - u * h / 2, cy + u * h / 2};
}

std::string number(double v, double step) {
    // Uses just enough decimals to show the step. Step 0.1 gives 1, where the 1e-9 keeps exact
    // powers of ten from rounding up to 2; step 0.05 gives 2. The count is capped at 6.
    int decimals = step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    // Values within a millionth of a step of zero print as 0, avoiding a negative zero from
    // accumulated error.
    if (std::fabs(v) < step * 1e-6) v = 0;
    return fmt::format("{:.{}f}", v, decimals);
}

}  // namespace

// A non-positive, NaN or infinite span gives 1. Otherwise raw = span / marks is rounded up to 1,
// 2, 5 or 10 times its power of ten. Example: span 37 with 4 marks gives raw 9.25, p 1 and step
// 10.
double nice_step(double span, int marks) {
    if (!(span > 0) || !std::isfinite(span)) return 1;
    double raw = span / std::max(marks, 1);
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p) return m * p;
    return 10 * p;
}

Plot::Plot(Ui& ui, std::string_view id, const Setup& setup) : ui_(ui), setup_(setup) {
    id_ = ImGui::GetID(id.data(), id.data() + id.size());
    ImVec2 size = setup.size;
    // A size of 0 or less means all the available width, at least 40 px, or a height of 120 px.
    if (size.x <= 0) size.x = std::max(ImGui::GetContentRegionAvail().x, 40.0f);
    if (size.y <= 0) size.y = 120.0f;
    ImGuiWindow* w = ImGui::GetCurrentWindow();
    rect_ = ImRect(w->DC.CursorPos, ImVec2(w->DC.CursorPos.x + size.x, w->DC.CursorPos.y + size.y));
    ImGui::ItemSize(size);
    // Registers the rect as one ImGui item so layout and hover tests treat it as a widget.
    ImGui::ItemAdd(rect_, id_);
    hovered_ = ImGui::ItemHoverable(rect_, id_);
    auto* stored = ui.memory.view(id_);
    View v = setup.view;
    // A stored view from an earlier frame wins over the default, so pan and zoom persist. Equal
    // axes are reapplied every frame in case the rect changed size.
    if (stored) v = {(*stored)[0], (*stored)[1], (*stored)[2], (*stored)[3]};
    view_ = setup.equal_axes ? equalised(v, rect_) : v;
    if (setup.interactive) interact();
    // Saved after input so the next frame starts from the panned or zoomed view.
    ui.memory.set_view(id_, {view_.x0, view_.x1, view_.y0, view_.y1});

    ui.paint.rect_filled(rect_.Min, rect_.Max, theme::backdrop());
    grid();
    // Everything drawn until the destructor is clipped to the plot.
    ui.paint.push_clip(rect_.Min, rect_.Max);
}

Plot::~Plot() {
    // The clip is popped first so the legend and border draw unclipped on top.
    ui_.paint.pop_clip();
    legend();
    ui_.paint.rect(rect_.Min, rect_.Max, theme::noninteractive_outline(), 0.0f, 1.0f);
}

// The dragging flag persists in memory across frames. A click on the plot starts it, releasing the
// button ends it wherever the pointer is, and a double click resets the view and cancels it. While
// dragging, the view shifts by the mouse delta converted to units per pixel; y is added because
// screen y grows downward.
void Plot::interact() {
    ImGuiIO& io = ImGui::GetIO();
    Id drag_id = derive(id_, "dragging");
    bool* dragging = ui_.memory.flag(drag_id);
    bool drag = dragging && *dragging;
    if (hovered_ && ImGui::IsMouseDoubleClicked(0)) {
        reset_view();
        drag = false;
    } else if (hovered_ && ImGui::IsMouseClicked(0)) {
        drag = true;
    }
    if (drag && !io.MouseDown[0]) drag = false;
    if (drag && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) {
        double ux = (view_.x1 - view_.x0) / std::max(rect_.GetWidth(), 1.0f);
        double uy = (view_.y1 - view_.y0) / std::max(rect_.GetHeight(), 1.0f);
        view_.x0 -= io.MouseDelta.x * ux;
        view_.x1 -= io.MouseDelta.x * ux;
        view_.y0 += io.MouseDelta.y * uy;
        view_.y1 += io.MouseDelta.y * uy;
    }
    ui_.memory.set_flag(drag_id, drag);
    // Wheel zoom keeps the point under the pointer fixed. Each bound's distance from that point
    // scales by 0.9 per wheel step, so one step forward shrinks both spans to 90%.
    if (hovered_ && io.MouseWheel != 0) {
        Point at = to_plot(io.MousePos);
        double f = std::pow(0.9, io.MouseWheel);
        view_ = {at.x - (at.x - view_.x0) * f, at.x + (view_.x1 - at.x) * f, at.y - (at.y - view_.y0) * f,
                 at.y + (view_.y1 - at.y) * f};
    }
}

// Sets both the live view and the stored one, so the default also holds on the next frame.
void Plot::reset_view() {
    view_ = setup_.equal_axes ? equalised(setup_.view, rect_) : setup_.view;
    ui_.memory.set_view(id_, {view_.x0, view_.x1, view_.y0, view_.y1});
}

// Maps plot units linearly into rect_, with y flipped so larger values sit higher on screen.
ImVec2 Plot::to_screen(Point p) const {
    double fx = (p.x - view_.x0) / (view_.x1 - view_.x0);
    double fy = (p.y - view_.y0) / (view_.y1 - view_.y0);
    return ImVec2(static_cast<float>(rect_.Min.x + fx * rect_.GetWidth()),
                  static_cast<float>(rect_.Max.y - fy * rect_.GetHeight()));
}

// The inverse of to_screen, with the rect size floored at 1 px.
Point Plot::to_plot(ImVec2 p) const {
    double fx = (p.x - rect_.Min.x) / std::max(rect_.GetWidth(), 1.0f);
    double fy = (rect_.Max.y - p.y) / std::max(rect_.GetHeight(), 1.0f);
    return {view_.x0 + fx * (view_.x1 - view_.x0), view_.y0 + fy * (view_.y1 - view_.y0)};
}

// Empty when the plot is not hovered or ImGui reports no valid mouse position.
std::optional<Point> Plot::pointer() const {
    if (!hovered_) return std::nullopt;
    ImVec2 m = ImGui::GetIO().MousePos;
    if (!ImGui::IsMousePosValid(&m)) return std::nullopt;
    return to_plot(m);
}

// Vertical marks aim at one per 90 px and horizontal marks at one per 40 px, at least 2 each. Each
// loop starts at the first step multiple inside the view and allows a tiny overshoot so a mark
// exactly at the far bound survives rounding.
void Plot::grid() {
    Colour line = scaled(theme::noninteractive_outline(), 0.45f);
    Colour ink = theme::weak();
    float size = 10.0f * Ui::scale();
    Face face = Ui::body_face();
    double sx = nice_step(view_.x1 - view_.x0, std::max(2, static_cast<int>(rect_.GetWidth() / 90)));
    for (double x = std::ceil(view_.x0 / sx) * sx; x <= view_.x1 + sx * 1e-9; x += sx) {
        float px = to_screen({x, 0}).x;
        ui_.paint.line(ImVec2(px, rect_.Min.y), ImVec2(px, rect_.Max.y), line, 1.0f);
        // x_label overrides the default formatting; an empty result leaves that line unlabelled.
        std::string text = setup_.x_label ? setup_.x_label(x) : number(x, sx);
        if (!text.empty()) ui_.paint.text(ImVec2(px + 2, rect_.Max.y - size - 2), face, size, ink, text);
    }
    double sy = nice_step(view_.y1 - view_.y0, std::max(2, static_cast<int>(rect_.GetHeight() / 40)));
    for (double y = std::ceil(view_.y0 / sy) * sy; y <= view_.y1 + sy * 1e-9; y += sy) {
        float py = to_screen({0, y}).y;
        ui_.paint.line(ImVec2(rect_.Min.x, py), ImVec2(rect_.Max.x, py), line, 1.0f);
        ui_.paint.text(ImVec2(rect_.Min.x + 3, py - size - 1), face, size, ink, number(y, sy));
    }
}

void Plot::line(std::span<const Point> points, Colour colour, float width, std::string_view name) {
    if (!name.empty()) entries_.push_back({std::string(name), colour});
    // scratch_ is reused across calls, so mapping a line does not allocate a fresh buffer each
    // time.
    scratch_.clear();
    scratch_.reserve(points.size());
    for (const Point& p : points) scratch_.push_back(to_screen(p));
    ui_.paint.polyline(scratch_, colour, width);
}

void Plot::vline(double x, Colour colour, float width) {
    float px = to_screen({x, 0}).x;
    ui_.paint.line(ImVec2(px, rect_.Min.y), ImVec2(px, rect_.Max.y), colour, width);
}

void Plot::hline(double y, Colour colour, float width) {
    float py = to_screen({0, y}).y;
    ui_.paint.line(ImVec2(rect_.Min.x, py), ImVec2(rect_.Max.x, py), colour, width);
}

void Plot::points(std::span<const Point> pts, Colour colour, float radius, std::string_view name) {
    if (!name.empty()) entries_.push_back({std::string(name), colour});
    for (const Point& p : pts) {
        ImVec2 s = to_screen(p);
        // A marker whose centre falls outside the rect is skipped entirely; one near the edge is
        // drawn and clipped.
        if (rect_.Contains(s)) ui_.paint.circle_filled(s, radius, colour);
    }
}

// The box sits 6 px inside the top-right corner. Its width is the widest name plus 26 px for the
// swatch and gaps, with one row of text size + 3 px per entry. The fill is the backdrop passed
// through scaled with legend_opacity.
void Plot::legend() {
    if (!setup_.legend || entries_.empty()) return;
    float size = setup_.legend_size * Ui::scale();
    Face face = Ui::body_face();
    float width = 0, row = size + 3;
    for (const Entry& e : entries_) width = std::max(width, ui_.measure(e.name, size, face).x);
    float box_w = width + 26, box_h = row * static_cast<float>(entries_.size()) + 6;
    ImVec2 min(rect_.Max.x - box_w - 6, rect_.Min.y + 6);
    Colour bg = theme::backdrop();
    ui_.paint.rect_filled(min, ImVec2(min.x + box_w, min.y + box_h), scaled(bg, setup_.legend_opacity));
    float y = min.y + 3;
    for (const Entry& e : entries_) {
        ui_.paint.rect_filled(ImVec2(min.x + 5, y + size * 0.35f), ImVec2(min.x + 17, y + size * 0.35f + 3), e.colour);
        ui_.paint.text(ImVec2(min.x + 21, y), face, size, e.colour, e.name);
        y += row;
    }
}

}  // namespace kerbwright::widgets::plot
