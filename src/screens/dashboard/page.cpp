/*
 * Draws the DASHBOARD page from top to bottom. It shows the single top recommendation in its own
 * framed panel when there is one. Next comes the car panel, with tyre and brake windows resolved
 * for the car model from the alert limits. Two rows of three framed panels follow. The order of
 * the calls is the order on screen, and each block is separated by a fixed 12-unit advance.
 */
#include "src/screens/dashboard/page.hpp"

#include "src/screens/common/cards.hpp"
#include "src/screens/common/layout.hpp"
#include "src/screens/dashboard/panels.hpp"
#include "src/widgets/advice.hpp"
#include "src/widgets/panel.hpp"

namespace kerbwright::screens::dashboard {

void page(widgets::Ui& ui, const Reading& r, std::span<const ac_core::engineer::Recommendation> advice,
          const CarShape* shape, float travel_sign, const ac_core::config::AlertsConfig& alerts) {
    namespace panel = widgets::panel;
    using widgets::Ui;
    // top(advice) yields a pointer or null. A null skips both the panel and its spacing, so the
    // car panel moves up to the top.
    if (const auto* first = top(advice)) {
        Cards cards(std::span(first, 1));
        panel::framed(ui, "WHAT TO FIX FIRST", [&](Ui& u) { widgets::advice::advice(u, cards.cards()[0], true); });
        widgets::advance(12);
    }
    ClassWindows w = resolve_windows(r.fixed.car_model, alerts.tyre_temp_min, alerts.tyre_temp_max, alerts.brake_temp_max);
    panel::framed(ui, "THE CAR", [&](Ui& u) { the_car(u, r, w, shape, travel_sign); });
    widgets::advance(12);
    columns(3, [&](int i) {
        if (i == 0) panel::framed(ui, "COCKPIT", [&](Ui& u) { cockpit(u, r); });
        if (i == 1) panel::framed(ui, "SESSION", [&](Ui& u) { session(u, r); });
        if (i == 2) panel::framed(ui, "THE LAP", [&](Ui& u) { lap(u, r); });
    });
    widgets::advance(12);
    columns(3, [&](int i) {
        if (i == 0) panel::framed(ui, "AIDS", [&](Ui& u) { aids(u, r); });
        if (i == 1) panel::framed(ui, "CONDITIONS", [&](Ui& u) { conditions(u, r); });
        if (i == 2) panel::framed(ui, "DAMAGE", [&](Ui& u) { damage(u, r); });
    });
}

}  // namespace kerbwright::screens::dashboard
