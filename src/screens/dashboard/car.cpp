/*
 * Builds the dashboard's car panel in three columns: tread and load on the left, a top-down
 * drawing of the car in the middle, brakes and slip on the right. Figures are worked out first
 * (corner colours and texts, roll, gauges, the layout of outline and wheels), then painted. The
 * drawing uses the game's car model when its outline has more than 16 points and a built-in
 * silhouette otherwise. Wheel boxes, outline and centred texts sit relative to a centre 129 px
 * below the drawing's top.
 */
#include "src/screens/dashboard/car.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "src/screens/common/grid.hpp"
#include "src/screens/common/layout.hpp"
#include "src/theme.hpp"
#include "src/widgets/playback.hpp"

namespace kerbwright::screens::dashboard {
namespace {

using widgets::Face;
using widgets::Ui;

constexpr std::array<std::string_view, 4> WHEELS{"FL", "FR", "RL", "RR"};
constexpr float STEER_LOCK = 0.4363323f;
const ImVec2 DEFAULT_WHEEL{20.64f, 38.7f};
const ImVec2 GRID_SPACING{14, 7};

// Clamping before the cast makes out-of-range channels saturate instead of wrapping.
std::uint8_t ramp(float g) { return static_cast<std::uint8_t>(std::clamp(g, 0.0f, 255.0f)); }

std::vector<ImVec2> placed(const std::vector<carmodel::shape::Plan>& ring, ImVec2 centre, float s) {
    std::vector<ImVec2> out;
    out.reserve(ring.size());
    for (const auto& p : ring) {
        // Model coordinates map to screen with both axes flipped: larger x moves left and larger z
        // moves up, at s px per metre about the centre.
        ImVec2 q(centre.x - p.x * s, centre.y - p.z * s);
        // Exactly repeated consecutive points are dropped, so a ring can come out shorter than the
        // model's.
        if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
    }
    return out;
}

void heading(Ui& ui, std::string_view text) {
    widgets::label(ui, text, 11.0f * Ui::scale(), theme::weak(), Ui::body_face());
    widgets::advance(6);
}

void closed_outline(Ui& ui, const std::vector<ImVec2>& points, Colour c, float width) {
    // Nothing is drawn for fewer than two points, no width, or a fully transparent colour.
    if (points.size() < 2 || width <= 0 || c.a == 0) return;
    std::vector<ImVec2> ring(points);
    // Returning to the first point closes the ring.
    ring.push_back(points.front());
    ui.paint.polyline(ring, c, width);
}

// A fan from the car's centre: the outline is star-shaped about it.
void filled(Ui& ui, const std::vector<ImVec2>& points, ImVec2 centre, Colour c) {
    // A fan needs at least three outline points to form a triangle.
    if (points.size() < 3) return;
    std::vector<ImVec2> v;
    v.reserve(points.size() + 1);
    v.push_back(centre);
    v.insert(v.end(), points.begin(), points.end());
    std::vector<Colour> colours(v.size(), c);
    std::vector<ImDrawIdx> idx;
    idx.reserve(points.size() * 3);
    // Triangle i joins the centre (vertex 0) to outline points i and i+1, the last wrapping to the
    // first; e.g. 4 points give 0-1-2, 0-2-3, 0-3-4, 0-4-1.
    for (std::size_t i = 0; i < points.size(); ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<ImDrawIdx>(1 + i));
        idx.push_back(static_cast<ImDrawIdx>(1 + (i + 1) % points.size()));
    }
    ui.paint.mesh(v, colours, idx);
}

void centred_text(Ui& ui, ImVec2 at, float size, Colour c, std::string_view s) {
    // Measured in the face it is drawn in, then shifted by half its size so the text's middle
    // lands on at.
    ImVec2 sz = ui.measure(s, size, Face::Mono);
    ui.paint.text(ImVec2(at.x - sz.x * 0.5f, at.y - sz.y * 0.5f), Face::Mono, size, c, s);
}

void tyre(Ui& ui, const WheelBox& box, const CornerState& c, bool left, Colour border) {
    auto q = widgets::car::rotated_rect(box.centre, box.size, box.angle);  // tl, tr, br, bl
    std::vector<ImVec2> corners(q.begin(), q.end());
    // With edge temperatures the tyre splits into two halves across its width. The outer side of a
    // left wheel is its left edge, so inner and outer colours swap between sides.
    if (c.edges) {
        auto mid = [](ImVec2 a, ImVec2 b) { return ImVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f); };
        Colour l = left ? c.outer : c.inner, r = left ? c.inner : c.outer;
        // Vertices 0–2 run along the top edge (tl, middle, tr), 3–5 along the bottom (bl, middle,
        // br); each half is two triangles, each vertex with its own colour.
        ImVec2 v[6] = {q[0], mid(q[0], q[1]), q[1], q[3], mid(q[3], q[2]), q[2]};
        Colour col[6] = {l, c.middle, r, l, c.middle, r};
        ImDrawIdx idx[12] = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4};
        ui.paint.mesh(v, col, idx);
    } else {
        // Without edges one core colour fills the quad as two triangles.
        Colour col[4] = {c.core, c.core, c.core, c.core};
        ImDrawIdx idx[6] = {0, 1, 2, 0, 2, 3};
        ui.paint.mesh(corners, col, idx);
    }
    closed_outline(ui, corners, border, 1.4f);
}

void wheel_texts(Ui& ui, const WheelBox& box, const CornerState& c, float cx, const ImRect& area) {
    const std::string* lines[3] = {&c.core_text, &c.pressure_text, &c.wear_text};
    // The core figure stands out in the strong text colour, which reads on light looks too.
    Colour colours[3] = {theme::strong(), theme::weak(), theme::weak()};
    // Three lines stacked about the wheel centre, 15 px apart, the first 22.5 px above it.
    float tops[3] = {-22.5f, -7.5f, 7.5f};
    float widths[3];
    float widest = 0;
    for (int i = 0; i < 3; ++i) {
        widths[i] = ui.measure(*lines[i], 12, Face::Mono).x;
        widest = std::max(widest, widths[i]);
    }
    // Wheels right of the centre line get their texts to the right, left-aligned; the others to
    // the left, right-aligned against the widest line.
    bool right = box.centre.x >= cx;
    // Texts keep 10 px from the tyre, but are pulled back to stay 4 px inside the area; e.g. a
    // right tyre edge at 480, widest text 60 and area end 530 give min(490, 466) = 466.
    float x = right ? std::min(box.centre.x + box.size.x * 0.5f + 10, area.Max.x - 4 - widest)
                    : std::max(box.centre.x - box.size.x * 0.5f - 10 - widest, area.Min.x + 4);
    for (int i = 0; i < 3; ++i) {
        float at = right ? x : x + widest - widths[i];
        ui.paint.text(ImVec2(at, box.centre.y + tops[i]), Face::Mono, 12, colours[i], *lines[i]);
    }
}

void roll_gauge(Ui& ui, const ImRect& area, float roll) {
    ImVec2 c(area.Min.x + 46, area.Max.y - 16);
    ui.paint.line(ImVec2(c.x - 26, c.y), ImVec2(c.x + 26, c.y), scaled(theme::weak(), 0.5f), 1);
    // A 52 px bar tilted by roll about the gauge centre, over the faint level line that marks
    // zero.
    ImVec2 d(26 * std::cos(roll), 26 * std::sin(roll));
    ui.paint.line(ImVec2(c.x - d.x, c.y - d.y), ImVec2(c.x + d.x, c.y + d.y), Palette::highlight(), 2);
    // atan2 gives radians; the factor turns them into degrees for the label.
    std::string t = fmt::format("{:+.1f}° roll", roll * 57.29578f);
    ImVec2 sz = ui.measure(t, 11, Face::Mono);
    // The label is centred on the area's bottom edge.
    ui.paint.text(ImVec2(c.x - sz.x * 0.5f, area.Max.y - sz.y * 0.5f), Face::Mono, 11, theme::weak(), t);
}

void drawing(Ui& ui, const Reading& r, const std::array<CornerState, 4>& corners, const CarShape* shape,
             std::optional<float> roll) {
    ImRect area = widgets::reserve(ImVec2(ImGui::GetContentRegionAvail().x, 300));
    Drawing d = lay_out(r, shape, area);
    ImVec2 centre(d.cx, d.top + 129);
    Colour border = theme::noninteractive_outline();
    // Order matters: fill, then outline, then wheels, so tyres paint over the body.
    filled(ui, d.outline, centre, scaled(theme::backdrop(), 0.55f));
    closed_outline(ui, d.outline, border, 1.4f);
    if (d.from_model) {
        // Later sections get smaller factors (0.75, 0.59, 0.43, …); sections lay_out emptied have
        // no points and draw nothing.
        for (std::size_t i = 0; i < d.sections.size(); ++i)
            closed_outline(ui, d.sections[i], scaled(border, 0.75f - 0.16f * static_cast<float>(i)), 1);
    } else {
        ImVec2 a(d.cx - 34.056f, d.top + 77.4f), b(d.cx + 34.056f, d.top + 170.28f);
        ui.paint.rect(a, b, border, 4, 1.4f);
        float y = a.y + 0.22f * (b.y - a.y);
        ui.paint.line(ImVec2(a.x, y), ImVec2(b.x, y), border, 1.4f);
    }
    centred_text(ui, ImVec2(d.cx, d.top + 121), 13, revs_colour(r.car.rpm, r.fixed.max_rpm), revs_text(r.car.rpm));
    std::string detail = revs_detail(r.fixed.max_rpm, r.session.engine_map);
    if (!detail.empty()) centred_text(ui, ImVec2(d.cx, d.top + 137), 11, theme::weak(), detail);
    for (std::size_t i = 0; i < 4; ++i) {
        // A wheel left of the centre line counts as a left wheel, which sets its edge-colour
        // order.
        bool left = d.wheels[i].centre.x < d.cx;
        tyre(ui, d.wheels[i], corners[i], left, border);
        wheel_texts(ui, d.wheels[i], corners[i], d.cx, area);
    }
    // The roll gauge shows only when roll_of could work one out.
    if (roll) roll_gauge(ui, area, *roll);
    std::string foot = footer(r.car.steer_angle, shape, d.from_model);
    ImVec2 sz = ui.measure(foot, 11, Face::Mono);
    ui.paint.text(ImVec2(d.cx - sz.x * 0.5f, area.Max.y - 4 - sz.y), Face::Mono, 11, theme::weak(), foot);
}

}  // namespace

// Zero or below reads as no temperature and is grey. Below the window the green channel falls from
// 180 toward 60 as the gap grows toward lo; above it, from 120 toward 0 as the excess grows toward
// hi; e.g. lo 70, t 35 gives f 0.5 and green 120.
Colour heat_colour(float t, float lo, float hi) {
    if (t <= 0.0f) return Colour::rgb(60, 60, 60);
    if (t < lo) {
        // max(lo, 1) keeps the divisor at least 1 when lo is zero or negative.
        float f = std::clamp((lo - t) / std::max(lo, 1.0f), 0.0f, 1.0f);
        return Colour::rgb(0, ramp(180.0f - 120.0f * f), 255);
    }
    if (t > hi) {
        float f = std::clamp((t - hi) / std::max(hi, 1.0f), 0.0f, 1.0f);
        return Colour::rgb(255, ramp(120.0f - 120.0f * f), 60);
    }
    // Inside the window, both ends included, one green.
    return Colour::rgb(63, 208, 127);
}

std::array<CornerState, 4> corner_states(const Reading& r, const ClassWindows& w) {
    const auto& c = r.car;
    const auto& cap = r.capabilities;
    float lo = w.tyre.lo, hi = w.tyre.hi;
    std::array<CornerState, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        CornerState& s = out[i];
        s.core_text = fmt::format("{:.0f} °C", c.tyre_core_temp_c[i]);
        s.pressure_text = fmt::format("{:.1f} psi", c.tyre_pressure_psi[i]);
        // Wear text prefers tyre tread, then brake pad thickness, else a dash, depending on what
        // the game reports.
        if (cap.tyre_wear)
            s.wear_text = fmt::format("{:.0f}% tread", c.tyre_wear[i]);
        else if (cap.brake_wear)
            s.wear_text = fmt::format("{:.1f} mm pad", c.brake_pad_mm[i]);
        else
            s.wear_text = "—";
        s.edges = cap.tyre_edge_temps;
        // Edge colours are set only when the game reports edge temperatures; tyre() reads them
        // only then.
        if (s.edges) {
            s.inner = heat_colour(c.tyre_temp_inner_c[i], lo, hi);
            s.middle = heat_colour(c.tyre_temp_middle_c[i], lo, hi);
            s.outer = heat_colour(c.tyre_temp_outer_c[i], lo, hi);
        }
        s.core = heat_colour(c.tyre_core_temp_c[i], lo, hi);
    }
    return out;
}

std::optional<float> roll_of(const Reading& r, const CarShape* shape, float travel_sign) {
    // Needs a model with wheel positions and a nonzero travel sign.
    if (!shape || !shape->wheels || travel_sign == 0.0f) return std::nullopt;
    const auto& wh = *shape->wheels;
    float base = std::fabs(wh[0].at.x - wh[1].at.x);
    // Rejects a track under 0.5 and also NaN, which fails any comparison.
    if (!(base >= 0.5f)) return std::nullopt;
    const auto& t = r.car.suspension_travel;
    // Left is the mean of wheels 0 and 2, right of 1 and 3; e.g. left 0.01, right 0.03 over a 1.5
    // track gives atan2(0.02, 1.5) ≈ 0.0133 rad.
    float left = travel_sign * (t[0] + t[2]) / 2.0f;
    float right = travel_sign * (t[1] + t[3]) / 2.0f;
    return std::atan2(right - left, base);
}

// Half-widths at fractions of the 258 px length, mirrored: the right half runs top to bottom, the
// left half comes back up, so the 22 points form one ring.
std::vector<ImVec2> silhouette(float cx, float top) {
    static constexpr std::array<std::pair<float, float>, 11> SIDE{{{0, 0.52f},
                                                                   {0.03f, 0.72f},
                                                                   {0.09f, 0.92f},
                                                                   {0.15f, 1.0f},
                                                                   {0.24f, 0.94f},
                                                                   {0.38f, 0.70f},
                                                                   {0.56f, 0.68f},
                                                                   {0.72f, 0.92f},
                                                                   {0.84f, 1.0f},
                                                                   {0.95f, 0.90f},
                                                                   {1.0f, 0.66f}}};
    std::vector<ImVec2> out;
    out.reserve(22);
    for (auto [t, w] : SIDE) out.emplace_back(cx + 56.76f * w, top + 258 * t);
    for (auto it = SIDE.rbegin(); it != SIDE.rend(); ++it) out.emplace_back(cx - 56.76f * it->second, top + 258 * it->first);
    return out;
}

Drawing lay_out(const Reading& r, const CarShape* shape, ImRect area) {
    Drawing d;
    d.cx = (area.Min.x + area.Max.x) * 0.5f;
    d.top = area.Min.y + 21;
    ImVec2 centre(d.cx, d.top + 129);
    // An outline of 16 points or fewer counts as no model.
    d.from_model = shape && shape->outline.size() > 16;
    float s = 0;
    if (d.from_model) {
        // Fits the model's length into 258 px; the 0.1 floor keeps a zero length from inflating
        // the scale. E.g. a 4.3 m car gives 60 px per metre.
        s = 258.0f / std::max(shape->length_m, 0.1f);
        d.outline = placed(shape->outline, centre, s);
        d.sections.reserve(shape->sections.size());
        for (const auto& ring : shape->sections) {
            auto p = placed(ring, centre, s);
            // Sections of 7 points or fewer are emptied but kept, so indices still match the
            // model's sections.
            if (p.size() <= 7) p.clear();
            d.sections.push_back(std::move(p));
        }
    } else {
        d.outline = silhouette(d.cx, d.top);
    }
    // Steer input is clamped to ±1 before scaling; only wheels 0 and 1 turn.
    float turn = std::clamp(r.car.steer_angle, -1.0f, 1.0f) * STEER_LOCK;
    for (std::size_t i = 0; i < 4; ++i) {
        WheelBox& b = d.wheels[i];
        if (d.from_model && shape->wheels) {
            const auto& w = (*shape->wheels)[i];
            b.centre = ImVec2(centre.x - w.at.x * s, centre.y - w.at.z * s);
            // Sizing from the model needs both width and radius; the box height is the diameter.
            b.size = (w.width_m && w.radius_m) ? ImVec2(*w.width_m * s, 2 * *w.radius_m * s) : DEFAULT_WHEEL;
        } else {
            // Generic layout: even indices on the left, odd on the right, the first two at the
            // top.
            float dx = (i % 2 == 0) ? -57.1728f : 57.1728f;
            b.centre = ImVec2(d.cx + dx, d.top + (i < 2 ? 41.28f : 216.72f));
            b.size = DEFAULT_WHEEL;
        }
        b.angle = i < 2 ? turn : 0.0f;
    }
    return d;
}

std::string revs_text(std::int32_t rpm) { return fmt::format("{} rpm", std::max(rpm, 0)); }

Colour revs_colour(std::int32_t rpm, std::int32_t max_rpm) {
    // Colouring needs a positive maximum; e.g. 7800 of 8000 is 0.975, above 0.97, so critical.
    if (max_rpm >= 1) {
        float ratio = std::max(static_cast<float>(rpm) / static_cast<float>(max_rpm), 0.0f);
        if (ratio > 0.97f) return Palette::critical();
        if (ratio > 0.9f) return Palette::warning();
    }
    return theme::weak();
}

std::string revs_detail(std::int32_t max_rpm, std::int32_t engine_map) {
    std::string out;
    // Each part appears only when positive, joined by a dot when both do; e.g. 8000 and map 2 give
    // "of 8000  ·  map 2".
    if (max_rpm > 0) out = fmt::format("of {}", max_rpm);
    if (engine_map > 0) {
        if (!out.empty()) out += "  ·  ";
        out += fmt::format("map {}", engine_map);
    }
    return out;
}

std::string footer(float steer_angle, const CarShape* shape, bool from_model) {
    // Steer input clamped to ±1 and shown as up to ±25 degrees.
    float deg = 25.0f * std::clamp(steer_angle, -1.0f, 1.0f);
    if (from_model && shape)
        return fmt::format("{:+.0f}° steering   ·   {:.2f} × {:.2f} m", deg, shape->length_m, shape->width_m);
    return fmt::format("{:+.0f}° steering   ·   generic outline, this game ships no model", deg);
}

std::optional<std::string> tread_text(const Reading& r, std::size_t i) {
    if (!r.capabilities.tyre_edge_temps) return std::nullopt;
    const auto& c = r.car;
    // Δ is inner minus outer, signed.
    return fmt::format("{:.0f} / {:.0f} / {:.0f} °C   Δ{:+.0f}", c.tyre_temp_inner_c[i], c.tyre_temp_middle_c[i],
                       c.tyre_temp_outer_c[i], c.tyre_temp_inner_c[i] - c.tyre_temp_outer_c[i]);
}

std::array<Gauge, 4> load_gauges(const Reading& r) {
    std::array<Gauge, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        float load = r.car.wheel_load[i];
        // The fill reaches full at 6000 N and is clamped to 0..1.
        out[i] = {WHEELS[i], fmt::format("{:.0f} N", load), Palette::highlight(), std::clamp(load / 6000.0f, 0.0f, 1.0f)};
    }
    return out;
}

std::array<Gauge, 4> slip_gauges(const Reading& r) {
    std::array<Gauge, 4> out;
    for (std::size_t i = 0; i < 4; ++i) {
        float slip = r.car.wheel_slip[i];
        // Above 0.6 is critical, above 0.33 warning, else good; e.g. 0.5 is warning.
        Colour c = slip > 0.6f ? Palette::critical() : slip > 0.33f ? Palette::warning() : Palette::good();
        out[i] = {WHEELS[i], fmt::format("{:.2f}", slip), c, std::clamp(slip, 0.0f, 1.0f)};
    }
    return out;
}

void tread(Ui& ui, const Reading& r) {
    grid::Grid g("dashboard-tread", 2, GRID_SPACING);
    // A table that failed to begin is skipped; the Grid destructor still pops its padding.
    if (!g) return;
    for (std::size_t i = 0; i < 4; ++i) {
        grid::next_row();
        grid::value(ui, WHEELS[i], Palette::highlight());
        if (auto t = tread_text(r, i))
            grid::value(ui, *t, Palette::text());
        else
            grid::absent(ui);
    }
}

void behind_the_wheels(Ui& ui, const Reading& r, const std::array<float, 4>& brake_max) {
    grid::Grid g("dashboard-brakes", 3, GRID_SPACING);
    if (!g) return;
    for (std::size_t i = 0; i < 4; ++i) {
        grid::next_row();
        grid::value(ui, WHEELS[i], Palette::highlight());
        float m = brake_max[i], t = r.car.brake_temp_c[i];
        // Coloured against that corner's ceiling; e.g. 800 gives a window of 336..800 with a 176
        // margin.
        grid::value(ui, fmt::format("{:.0f} °C", t), theme::verdict(brake_window(m), t, brake_margin(m)));
        if (r.capabilities.brake_wear)
            grid::value(ui, fmt::format("{:.1f} mm", r.car.brake_pad_mm[i]), Palette::text());
        else
            grid::absent(ui);
    }
}

void the_car(Ui& ui, const Reading& r, const ClassWindows& w, const CarShape* shape, float travel_sign) {
    // Roll and corner states are worked out once, before the column layout calls back for each
    // column.
    std::optional<float> roll = roll_of(r, shape, travel_sign);
    auto corners = corner_states(r, w);
    columns(3, [&](int col) {
        if (col == 0) {
            heading(ui, "TREAD  INNER / MIDDLE / OUTER");
            tread(ui, r);
            widgets::advance(10);
            heading(ui, "LOAD ON EACH CORNER");
            for (const Gauge& g : load_gauges(r)) gauge(ui, g);
        } else if (col == 1) {
            drawing(ui, r, corners, shape, roll);
        } else {
            heading(ui, "BRAKES  TEMPERATURE / PAD");
            behind_the_wheels(ui, r, w.brake_max);
            widgets::advance(10);
            heading(ui, "HOW HARD EACH TYRE IS SLIPPING");
            for (const Gauge& g : slip_gauges(r)) gauge(ui, g);
        }
    });
}

}  // namespace kerbwright::screens::dashboard
