/*
 * Defines the four live tabs as Screen subclasses, together with their factories. Each ui call
 * locks the shared live state, reads its Inner fields and passes them to a page function while the
 * lock is held. When no reading exists, the screen unlocks and shows the waiting placeholder
 * instead. Dashboard and Telemetry keep their own copy of the alert limits. Telemetry and Records
 * track which sub-view is open.
 */
#include "src/screens/live_screens.hpp"

#include "src/screens/common/thin.hpp"
#include "src/screens/common/windows.hpp"
#include "src/screens/dashboard/page.hpp"
#include "src/screens/ffb/ffb_page.hpp"
#include "src/screens/records/kept_sessions.hpp"
#include "src/screens/telemetry/now.hpp"
#include "src/screens/telemetry/over_the_lap.hpp"
#include "src/screens/waiting.hpp"
#include "src/sessions.hpp"
#include "src/state/inner.hpp"
#include "src/widgets/tabs.hpp"

namespace kerbwright::screens {
namespace {

using ac_core::config::AlertsConfig;
using widgets::Ui;

// The placeholder asks this machine why no session runs; it does so without holding the lock.
void wait_unlocked(Ui& ui, std::unique_lock<std::mutex>& lock) {
    // The caller's lock is released here, so its destructor at the end of ui has nothing left to
    // unlock.
    lock.unlock();
    waiting(ui);
}

class Dashboard : public Screen {
public:
    explicit Dashboard(const AlertsConfig& alerts) : alerts_(alerts) {}
    std::string title() const override { return "DASHBOARD"; }
    void ui(Ui& ui, state::State& live) override {
        auto lock = live.lock();
        const state::Inner& in = live.inner();
        if (!in.reading) return wait_unlocked(ui, lock);
        // The optional car shape is turned into a pointer, or null when absent, to match page's
        // nullable parameter.
        dashboard::page(ui, *in.reading, in.advice, in.car_shape ? &*in.car_shape : nullptr, in.steer_sign, alerts_);
    }

private:
    AlertsConfig alerts_;
};

class Telemetry : public Screen {
public:
    explicit Telemetry(const AlertsConfig& alerts) : alerts_(alerts) {}
    std::string title() const override { return "TELEMETRY"; }
    const std::vector<std::string>& views() const override {
        static const std::vector<std::string> v{"NOW", "OVER THE LAP"};
        return v;
    }
    void open_view(std::size_t i) override {
        // An index beyond the view list is ignored, and the current view stays.
        if (i < views().size()) view_ = i;
    }
    std::size_t current_view() const override { return view_; }
    void ui(Ui& ui, state::State& live) override {
        // The sub-tab strip is drawn before taking the lock. Its choice applies at once, so this
        // frame already draws the chosen view.
        open_view(widgets::tabs::sub_strip(ui, views(), view_));
        auto lock = live.lock();
        const state::Inner& in = live.inner();
        if (!in.reading) return wait_unlocked(ui, lock);
        // View 1 draws the current lap, thinned. Any other view draws NOW with windows resolved
        // each frame from the car model.
        if (view_ == 1) return telemetry::over_the_lap(ui, thin(in.current_lap()));
        const auto& r = *in.reading;
        telemetry::now(ui, r,
                       resolve_windows(r.fixed.car_model, alerts_.tyre_temp_min, alerts_.tyre_temp_max,
                                       alerts_.brake_temp_max));
    }

private:
    std::size_t view_ = 0;
    AlertsConfig alerts_;
};

class Ffb : public Screen {
public:
    std::string title() const override { return "FFB"; }
    void ui(Ui& ui, state::State& live) override {
        auto lock = live.lock();
        const state::Inner& in = live.inner();
        if (!in.reading) return wait_unlocked(ui, lock);
        ffb::page(ui, *in.reading, in.advice, thin(in.history), in.laps, in.ffb_clipping);
    }
};

class Records : public Screen {
public:
    Records(const std::filesystem::path& dir, records::SessionLister list) : view_(dir, std::move(list)) {}
    std::string title() const override { return "RECORDS"; }
    const std::vector<std::string>& views() const override { return records::VIEWS; }
    void open_view(std::size_t i) override { view_.open_view(i); }
    std::size_t current_view() const override { return view_.view(); }
    void ui(Ui& ui, state::State& live) override {
        // Coming back to the tab is a new visit: PAST SESSIONS reads the disk again.
        int frame = ImGui::GetFrameCount();
        // When the previous call was not on the immediately preceding frame, the tab was away, and
        // reopening the same view makes it reload. last_frame_ starts at -2 so that the first
        // visit always counts as new.
        if (frame != last_frame_ + 1) view_.open_view(view_.view());
        last_frame_ = frame;
        view_.strip(ui);
        // View 2 copies the car, the track and the keeping state inside an inner scope. It then
        // draws PAST SESSIONS after the lock is released.
        if (view_.view() == 2) {
            records::Keeping keeping;
            std::string car, track;
            {
                auto lock = live.lock();
                const state::Inner& in = live.inner();
                keeping = {in.session_laps.has_value(), in.session_laps.value_or(0)};
                if (in.reading) {
                    car = in.reading->fixed.car_model;
                    track = in.reading->fixed.track;
                }
            }
            return view_.past(ui, keeping, car, track);
        }
        auto lock = live.lock();
        const state::Inner& in = live.inner();
        // Only view 0 needs a reading. The other views are drawn with a null reading when none
        // exists.
        if (!in.reading && view_.view() == 0) return wait_unlocked(ui, lock);
        const auto* rep = in.repeatability ? &*in.repeatability : nullptr;
        view_.locked(ui, in.reading ? &*in.reading : nullptr, in.laps, rep, {});
    }

private:
    records::RecordsView view_;
    int last_frame_ = -2;
};

}  // namespace

std::unique_ptr<Screen> make_dashboard(const AlertsConfig& alerts) { return std::make_unique<Dashboard>(alerts); }
std::unique_ptr<Screen> make_telemetry(const AlertsConfig& alerts) { return std::make_unique<Telemetry>(alerts); }
std::unique_ptr<Screen> make_ffb() { return std::make_unique<Ffb>(); }
std::unique_ptr<Screen> make_records(const std::filesystem::path& program_dir, records::SessionLister list) {
    return std::make_unique<Records>(program_dir, std::move(list));
}
std::unique_ptr<Screen> make_records(const std::filesystem::path& program_dir) {
    // The sessions root is computed once and captured. Each call of the lister lists the kept
    // sessions under it again.
    return make_records(program_dir, [root = sessions::root(program_dir)] { return records::kept_sessions(root); });
}

}  // namespace kerbwright::screens
