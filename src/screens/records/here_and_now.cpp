/*
 * Draws the HERE AND NOW view in two columns: the reference on the left, and today's session with
 * what the clean laps already show on the right. A full-width list of recent laps against the
 * reference sits below both. here_and_now is the entry point, and each panel body is a local
 * helper reading the same lap span and reference. The public helpers session_best,
 * to_the_reference, capable and lap_rows work out strings, colours and fills without drawing
 * anything, and the drawing helpers only place them.
 */
#include "src/screens/records/here_and_now.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/games/car_class.hpp"
#include "src/screens/common/grid.hpp"
#include "src/screens/common/layout.hpp"
#include "src/screens/records/clock.hpp"
#include "src/screens/records/rows.hpp"
#include "src/theme.hpp"
#include "src/widgets/meter.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::screens::records {
namespace {

using widgets::Ui;
// Horizontal and vertical cell spacing shared by the two key–value grids of this view.
const ImVec2 SPACING{16, 7};

// Keeps only valid laps with a positive time, in the span's order; capable sorts the result
// itself.
std::vector<std::int32_t> clean_times(std::span<const LapData> laps) {
    std::vector<std::int32_t> out;
    for (const LapData& l : laps)
        if (l.valid && l.lap_time_ms > 0) out.push_back(l.lap_time_ms);
    return out;
}

void big(Ui& ui, std::string_view text, Colour c) {
    widgets::label(ui, text, 26.0f * Ui::scale() * Ui::reading(), c, Ui::body_face());
}

void weak_line(Ui& ui, std::string_view text) {
    widgets::label(ui, text, 14.0f * Ui::scale(), theme::weak(), Ui::body_face());
}

void measured_against(Ui& ui, const TrackRecord& ref) {
    big(ui, clock(ref.time_ms), Palette::accent());
    widgets::advance(6);
    {
        // The braces end g's lifetime before the spacing and the estimate note, so those are drawn
        // after the grid rather than inside it.
        grid::Grid g("records-reference", 2, SPACING);
        if (g) {
            row(ui, "WHERE FROM", ref.source);
            row(ui, "WHOSE", ref.driver_name);
            row(ui, "WHEN", ref.date);
            row(ui, "CAR", ref.car_id);
            row(ui, "TRACK", track_text(ref.track_name, ref.track_config));
        }
    }
    widgets::advance(8);
    // Only an estimated reference gets this note; a recorded or built-in one shows just its grid.
    if (estimated(ref))
        widgets::wrapped(ui,
                         "Worked out from the car's power and weight, because nobody has set a time here yet. It is a "
                         "target, not a lap that happened — the first real one you set replaces it.",
                         11.0f * Ui::scale(), theme::weak(), Ui::body_face(), ImGui::GetContentRegionAvail().x);
}

void today(Ui& ui, const TrackRecord& ref, std::span<const LapData> laps, std::optional<std::int32_t> best,
           std::string_view car_model) {
    // Without a best lap nothing else is drawn, not even the lap count.
    if (!best) return weak_line(ui, "no valid lap this session yet");
    big(ui, clock(*best), Palette::highlight());
    widgets::advance(6);
    grid::Grid g("records-today", 2, SPACING);
    if (!g) return;
    // Counts every lap in the span, valid or not, so it can exceed the clean count shown in the
    // panel below.
    row(ui, "LAPS", fmt::format("{}", laps.size()));
    Shown d = to_the_reference(*best, ref.time_ms);
    // This row is built by hand rather than with row, because row draws its value in the text
    // colour and the gap needs its own good or warning colour.
    grid::next_row();
    grid::text(ui, "TO THE REFERENCE", 11.0f * Ui::scale(), theme::weak());
    grid::value(ui, d.text, d.colour);
    row(ui, "CAR CLASS", ac_core::games::CarClass::from_id(car_model).name());
}

void capable_of(Ui& ui, std::span<const LapData> laps, const Repeatability* rep) {
    auto c = capable(laps, rep);
    if (!c) return weak_line(ui, "two clean laps and this can answer");
    capable_row(ui, "THEORETICAL BEST", c->theoretical.text, c->theoretical.colour);
    // in_reach exists only when repeatability data supplied an ideal time.
    if (c->in_reach) capable_row(ui, "ALREADY IN REACH", c->in_reach->text, c->in_reach->colour);
    capable_row(ui, "HALF YOUR LAPS INSIDE", c->half_inside.text, c->half_inside.colour);
    capable_row(ui, "CLEAN LAPS", c->clean, Palette::text());
}

void against_the_reference(Ui& ui, std::span<const LapData> laps, std::int32_t reference_ms) {
    auto rows = lap_rows(laps, reference_ms);
    // lap_rows skips untimed laps, so an empty result means no lap has a positive time yet.
    if (rows.empty()) return weak_line(ui, "no finished lap yet");
    for (const LapRow& r : rows) {
        // The group keeps each lap number and its meter together as one item on one line.
        ImGui::BeginGroup();
        widgets::label(ui, r.number, 11.0f * Ui::scale(), theme::weak(), Ui::body_face());
        ImGui::SameLine();
        widgets::meter::inline_(ui, r.text, r.colour, r.fill);
        ImGui::EndGroup();
    }
}

}  // namespace

std::string track_text(std::string_view track, std::string_view config) {
    return config.empty() ? std::string(track) : fmt::format("{} · {}", track, config);
}

// Matches the "Physics Est." source that choose_reference gives its estimates; the built-in source
// set there does not contain it.
bool estimated(const TrackRecord& ref) { return ref.source.find("Est") != std::string::npos; }

std::optional<std::int32_t> session_best(std::span<const LapData> laps) {
    std::optional<std::int32_t> best;
    for (const LapData& l : laps)
        if (l.valid && l.lap_time_ms > 0 && (!best || l.lap_time_ms < *best)) best = l.lap_time_ms;
    return best;
}

Shown to_the_reference(std::int32_t best_ms, std::int32_t reference_ms) {
    // Subtracting in 64 bits keeps extreme inputs from overflowing. For example, 91 234 ms against
    // 90 000 gives 1 234, shown as "+1.234" in warning, while 89 500 gives "-0.500" in good.
    std::int64_t d = static_cast<std::int64_t>(best_ms) - reference_ms;
    return {fmt::format("{:+.3f}", static_cast<double>(d) / 1000.0), d <= 0 ? Palette::good() : Palette::warning()};
}

std::optional<Capable> capable(std::span<const LapData> laps, const Repeatability* rep) {
    std::vector<std::int32_t> clean = clean_times(laps);
    if (clean.size() < 2) return std::nullopt;
    // Sorted ascending, so front is the best lap and the middle element is the median used below.
    std::sort(clean.begin(), clean.end());
    std::int32_t best = clean.front();
    Capable c;
    if (rep && rep->ideal_ms > 0) {
        c.theoretical = {clock(rep->ideal_ms), Palette::good()};
        // The gap between best lap and ideal, in seconds and never negative. For example, best 90
        // 350 ms and ideal 90 100 ms give 0.250, shown as "-0.250 s"; anything under 5 ms counts
        // as already held.
        float gap = static_cast<float>(std::max<std::int64_t>(0, std::int64_t(rep->best_ms) - rep->ideal_ms)) / 1000.0f;
        if (gap < 0.005f)
            c.in_reach = Shown{"nothing — your best lap holds every best corner", Palette::good()};
        else
            c.in_reach = Shown{fmt::format("-{:.3f} s", gap), Palette::highlight()};
    } else {
        c.theoretical = {"two laps with telemetry, and it appears", theme::weak()};
    }
    // With an even count this takes the upper middle, so two clean laps use the slower one. For
    // example, 90.0, 90.4 and 91.2 s give a median of 90.4 and a spread of 0.400, shown good; from
    // 0.5 s up to 1.5 s is warning, and beyond that is critical.
    std::int32_t median = clean[clean.size() / 2];
    float spread = static_cast<float>(median - best) / 1000.0f;
    Colour sc = spread < 0.5f ? Palette::good() : spread < 1.5f ? Palette::warning() : Palette::critical();
    c.half_inside = {fmt::format("+{:.3f} s of your best", spread), sc};
    c.clean = fmt::format("{} of {}", clean.size(), laps.size());
    return c;
}

std::vector<LapRow> lap_rows(std::span<const LapData> laps, std::int32_t reference_ms) {
    // Starts at 1 so share never divides by zero when no lap is slower than the reference. The
    // slowest delta is taken over every timed lap, valid or not, including laps beyond the 14
    // shown.
    std::int64_t worst = 1;
    for (const LapData& l : laps)
        if (l.lap_time_ms > 0) worst = std::max(worst, std::int64_t(l.lap_time_ms) - reference_ms);
    std::vector<LapRow> rows;
    // Walks from the end of the span, so the newest laps come first, and stops at 14 rows.
    for (auto it = laps.rbegin(); it != laps.rend() && rows.size() < 14; ++it) {
        const LapData& l = *it;
        if (l.lap_time_ms <= 0) continue;
        std::int64_t delta = std::int64_t(l.lap_time_ms) - reference_ms;
        // A lap at or under the reference gets share 0 and a full meter. The slowest gets share 1,
        // clamped so its meter keeps a 0.05 sliver. For example, with reference 90 000 and laps 91
        // 000 and 92 000, worst is 2 000 and the fills are 0.5 and 0.05.
        float share = static_cast<float>(std::max<std::int64_t>(delta, 0)) / static_cast<float>(worst);
        // Good at or under the reference; a slower lap is highlight when valid and warning when
        // not.
        Colour c = delta <= 0 ? Palette::good() : l.valid ? Palette::highlight() : Palette::warning();
        rows.push_back({fmt::format("{:>3}", l.lap_number),
                        fmt::format("{}  {:+.3f}", clock(l.lap_time_ms), static_cast<double>(delta) / 1000.0), c,
                        1.0f - std::min(share, 0.95f)});
    }
    return rows;
}

void here_and_now(Ui& ui, const TrackRecord& ref, std::span<const LapData> laps, std::optional<std::int32_t> best,
                  std::string_view car_model, const Repeatability* rep) {
    namespace panel = widgets::panel;
    // Column 0 holds the reference panel, and the other column stacks TODAY above WHAT YOU HAVE
    // ALREADY SHOWN.
    columns(2, [&](int i) {
        if (i == 0) {
            panel::framed(ui, "WHAT YOU ARE MEASURED AGAINST", [&](Ui& u) { measured_against(u, ref); });
        } else {
            panel::framed(ui, "TODAY", [&](Ui& u) { today(u, ref, laps, best, car_model); });
            panel::framed(ui, "WHAT YOU HAVE ALREADY SHOWN", [&](Ui& u) { capable_of(u, laps, rep); });
        }
    });
    widgets::advance(12);
    // Drawn after columns returns, so the lap list spans the full width below both columns.
    panel::framed(ui, "THIS SESSION'S LAPS AGAINST THE REFERENCE",
                  [&](Ui& u) { against_the_reference(u, laps, ref.time_ms); });
}

}  // namespace kerbwright::screens::records
