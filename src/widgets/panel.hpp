#pragma once
// Titled cards, one, two or three to a row at equal heights. Each carries the look (fill,
// edge, corners, title) and the motion (entrance, cascade, rise, hover glow).
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::panel {

namespace detail {

struct Frame {
    Id id = 0;
    ImVec2 start{};
    float width = 0;
    float saved_work_max = 0;
    float saved_content_max = 0;
    float saved_opacity = 1;
    float saved_content_top = 0;
    Colour outline;
};

Frame open(Ui& ui, std::string_view title);
void close(Ui& ui, Frame& frame);

// A body's result, or monostate for a body that returns nothing.
template <class F>
auto run(F&& f, Ui& ui) {
    if constexpr (std::is_void_v<decltype(f(ui))>) {
        f(ui);
        return std::monostate{};
    } else {
        return f(ui);
    }
}

struct Columns {
    ImVec2 origin{};
    float width = 0;
    float spacing = 0;
    int count = 0;
    float bottom = 0;
    float saved_work_max = 0;
    float saved_content_max = 0;
};
Columns begin_columns(int count);
void column(Columns& c, int i);
void end_column(Columns& c);
void end_columns(Columns& c);

Id group_id(Ui& ui, std::string_view kind, std::string_view key);
float target_of(Ui& ui, Id id);
void store_target(Ui& ui, Id id, float h);
void pad_to(Ui& ui, float& height_out, float target);

}  // namespace detail

// One card: the title, 8 px, then the body, inside a frame as wide as the space given.
template <class F>
auto framed(Ui& ui, std::string_view title, F&& body) {
    detail::Frame frame = detail::open(ui, title);
    auto result = detail::run(body, ui);
    detail::close(ui, frame);
    return result;
}

// Inside framed: records the content's height so far and pads it to `target`.
template <class F>
auto measured(Ui& ui, float& height_out, float target, F&& body) {
    auto result = detail::run(body, ui);
    detail::pad_to(ui, height_out, target);
    return result;
}

// Two framed cards side by side, each given as a (title, body) pair, equal in height from the frame after their contents change.
template <class L, class R>
auto pair(Ui& ui, std::string_view key, const L& left, const R& right) {
    Id id = detail::group_id(ui, "panel-pair", key);
    float target = detail::target_of(ui, id);
    float h[2] = {0, 0};
    detail::Columns cols = detail::begin_columns(2);
    detail::column(cols, 0);
    auto a = framed(ui, left.first, [&](Ui& u) { return measured(u, h[0], target, left.second); });
    detail::end_column(cols);
    detail::column(cols, 1);
    auto b = framed(ui, right.first, [&](Ui& u) { return measured(u, h[1], target, right.second); });
    detail::end_column(cols);
    detail::end_columns(cols);
    detail::store_target(ui, id, std::max(h[0], h[1]));
    return std::make_pair(std::move(a), std::move(b));
}

// Three framed cards in three columns, equal in height the same way.
template <class A, class B, class C>
auto trio(Ui& ui, std::string_view key, const A& first, const B& second, const C& third) {
    Id id = detail::group_id(ui, "panel-trio", key);
    float target = detail::target_of(ui, id);
    float h[3] = {0, 0, 0};
    detail::Columns cols = detail::begin_columns(3);
    detail::column(cols, 0);
    auto a = framed(ui, first.first, [&](Ui& u) { return measured(u, h[0], target, first.second); });
    detail::end_column(cols);
    detail::column(cols, 1);
    auto b = framed(ui, second.first, [&](Ui& u) { return measured(u, h[1], target, second.second); });
    detail::end_column(cols);
    detail::column(cols, 2);
    auto c = framed(ui, third.first, [&](Ui& u) { return measured(u, h[2], target, third.second); });
    detail::end_column(cols);
    detail::end_columns(cols);
    detail::store_target(ui, id, std::max({h[0], h[1], h[2]}));
    return std::make_tuple(std::move(a), std::move(b), std::move(c));
}

}  // namespace kerbwright::widgets::panel
