#pragma once
// Lap traces: channels of a lap against the position round it, the reference lap faded under
// them, a shared cursor, FIT, and a read-out of every channel at the pointer. Generic over the
// lap sample type, which needs distance, time_ms, gear, rpms, lat_g and lon_g.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "src/theme.hpp"
#include "src/widgets/plot.hpp"

namespace kerbwright::widgets::trace {

enum class Better : std::uint8_t { Higher = 0, Lower = 1, Neither = 2 };

template <class P>
concept LapSample = requires(const P& p) {
    { p.distance } -> std::convertible_to<float>;
    { p.time_ms } -> std::convertible_to<std::int32_t>;
    { p.gear } -> std::convertible_to<std::int32_t>;
    { p.rpms } -> std::convertible_to<std::int32_t>;
    { p.lat_g } -> std::convertible_to<float>;
    { p.lon_g } -> std::convertible_to<float>;
};

template <class P>
struct Channel {
    std::string label;
    std::string unit;  // written straight after a value, with its own leading space
    std::function<float(const P&)> read;
    Colour colour;
    Better better = Better::Neither;
};

// Buckets a lap is thinned to.
inline constexpr std::size_t POINTS = 600;

// "0:00.000" when not positive, else m:ss.mmm.
std::string lap_clock(std::int32_t time_ms);
// The colour of a read-out difference against a reference value.
Colour difference_colour(float difference, float reference, Better better);
// The horizontal mark labels of a lap plot: "25%" inside 0..1, nothing outside.
std::string percent_label(double v);

// The index of the sample nearest x (earlier wins a tie); none for an empty list.
template <class P>
std::optional<std::size_t> nearest(std::span<const P> lap, double x) {
    if (lap.empty()) return std::nullopt;
    std::size_t best = 0;
    double d = std::fabs(static_cast<double>(lap[0].distance) - x);
    for (std::size_t i = 1; i < lap.size(); ++i) {
        double e = std::fabs(static_cast<double>(lap[i].distance) - x);
        if (e < d) {
            d = e;
            best = i;
        }
    }
    return best;
}

// At most one sample per 1/600 of the lap for a lap driven forwards, the first always kept.
template <class P>
std::vector<P> decimate(std::span<const P> samples) {
    if (samples.size() <= POINTS) return std::vector<P>(samples.begin(), samples.end());
    auto bucket = [](float d) -> unsigned {
        if (std::isnan(d)) return 0;
        return static_cast<unsigned>(std::min(1.0f, std::max(0.0f, d)) * static_cast<float>(POINTS));
    };
    std::vector<P> out;
    out.reserve(POINTS + 1);
    out.push_back(samples[0]);
    unsigned prev = bucket(samples[0].distance);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        unsigned b = bucket(samples[i].distance);
        if (b != prev) out.push_back(samples[i]);
        prev = b;
    }
    return out;
}

// The same rule over references to samples.
template <class P>
std::vector<P> decimate(std::span<const P* const> samples) {
    std::vector<P> whole;
    whole.reserve(samples.size());
    for (const P* p : samples) whole.push_back(*p);
    return decimate(std::span<const P>(whole));
}

namespace detail {
void readout_head(Ui& ui, float distance, std::int32_t time_ms, std::optional<std::int32_t> against_ms, bool wide);
void readout_row(Ui& ui, bool wide, const std::string& label, Colour colour, float v, const std::string& unit,
                 std::optional<float> w, Better better);
void readout_foot(Ui& ui, std::int32_t gear, std::int32_t rpms, float lat_g, float lon_g);
bool take_fit(Ui& ui, std::string_view id);
void fit_button(Ui& ui, const plot::Plot& p, std::string_view id);
void friction_frame(plot::Plot& p, float limit);
}  // namespace detail

template <LapSample P>
void readout(Ui& ui, std::span<const Channel<P>> channels, const P& at, const P* against) {
    bool wide = against != nullptr;
    detail::readout_head(ui, at.distance, at.time_ms, wide ? std::optional(against->time_ms) : std::nullopt, wide);
    for (const Channel<P>& c : channels)
        detail::readout_row(ui, wide, c.label, c.colour, c.read(at), c.unit,
                            wide ? std::optional(c.read(*against)) : std::nullopt, c.better);
    detail::readout_foot(ui, at.gear, at.rpms, at.lat_g, at.lon_g);
}

template <LapSample P>
std::optional<float> overlaid(Ui& ui, std::string_view id, std::span<const Channel<P>> channels, std::span<const P> lap,
                              float height, double low, double high, std::span<const P> reference,
                              std::optional<float> marked) {
    bool fit = detail::take_fit(ui, id);
    plot::Setup setup;
    setup.size = ImVec2(0, height);
    setup.view = {0, 1, low, high};
    setup.x_label = percent_label;
    std::optional<float> hover;
    {
        plot::Plot p(ui, id, setup);
        if (fit) p.reset_view();
        std::vector<plot::Point> pts;
        pts.reserve(std::max(lap.size(), reference.size()));
        auto line_of = [&](std::span<const P> samples, const Channel<P>& c) {
            pts.clear();
            for (const P& s : samples) pts.push_back({static_cast<double>(s.distance), static_cast<double>(c.read(s))});
        };
        if (!reference.empty())
            for (const Channel<P>& c : channels) {
                line_of(reference, c);
                p.line(pts, scaled(c.colour, 0.45f), 1.4f);
            }
        for (const Channel<P>& c : channels) {
            line_of(lap, c);
            p.line(pts, c.colour, 2.0f, c.label);
        }
        if (auto at = p.pointer(); at && !lap.empty()) hover = lap[*nearest(lap, at->x)].distance;
        std::optional<float> v = hover ? hover : marked;
        if (v && !lap.empty())
            p.vline(lap[*nearest(lap, *v)].distance, Colour{110, 110, 110, 110}, 1.0f);
        if (p.hovered()) detail::fit_button(ui, p, id);
        if (p.hovered() && hover && !lap.empty()) {
            const P& at = lap[*nearest(lap, *hover)];
            auto ref = nearest(reference, at.distance);
            ImGui::BeginTooltip();
            ImDrawList* outer = ui.paint.into;
            ui.paint.into = nullptr;
            readout(ui, channels, at, ref ? &reference[*ref] : nullptr);
            ui.paint.into = outer;
            ImGui::EndTooltip();
        }
    }
    return hover;
}

// Lateral against longitudinal acceleration inside the circle of the grip limit.
template <LapSample P>
void friction_circle(Ui& ui, std::span<const P> samples, float limit) {
    plot::Setup setup;
    float side = std::min(ImGui::GetContentRegionAvail().x, 330.0f);
    setup.size = ImVec2(side, side);
    double l = 1.15 * limit;
    setup.view = {-l, l, -l, l};
    setup.interactive = false;
    setup.equal_axes = true;
    plot::Plot p(ui, "circle", setup);
    detail::friction_frame(p, limit);
    if (samples.empty()) return;
    std::vector<plot::Point> pts;
    pts.reserve(samples.size());
    for (const P& s : samples) pts.push_back({static_cast<double>(s.lat_g), static_cast<double>(s.lon_g)});
    p.points(pts, Palette::highlight(), 1.6f, "g");
}

}  // namespace kerbwright::widgets::trace
