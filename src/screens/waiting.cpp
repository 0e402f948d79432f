/*
 * Works out why no session is running and draws that under a centred headline. Three probes,
 * whether the game runs, the bridge status, and whether a bridge executable is installed, feed
 * `reasons`. `Why` keeps the last result for a second under a mutex, and `waiting(ui)` asks the
 * one process-wide `Why` with the real probes on each draw.
 */
#include "src/screens/waiting.hpp"

#include "core/games/registry.hpp"
#include "src/theme.hpp"

namespace kerbwright::screens {

namespace bridge = ac_core::overlay::bridge;

// Each probe calls into the core every time it is asked, so the answers are fresh each time
// `reasons` runs.
Probes Probes::real() {
    return {[] { return ac_core::games::registry::detect_running() != nullptr; },
            [] { return bridge::status(EXPECTED_MIRROR); },
            [] { return bridge::installed_executable().has_value(); }};
}

// The game reason comes first, then at most one bridge reason. Only `NotRunning` and `Outdated`
// add a bridge line, and only `NotRunning` asks whether a bridge is installed.
std::vector<std::string> reasons(const Probes& probes) {
    std::vector<std::string> out;
    if (!probes.game_running()) out.emplace_back("the game is not running");
    bridge::BridgeStatus status = probes.bridge();
    if (std::holds_alternative<bridge::NotRunning>(status)) {
        out.emplace_back(probes.mirror_found() ? "the bridge is not running — it starts with the game"
                                               : "no bridge has been fetched — Settings · IN-GAME PANEL");
    } else if (std::holds_alternative<bridge::Outdated>(status)) {
        out.emplace_back("the bridge running here is too old to mirror the game — Settings · IN-GAME PANEL");
    }
    return out;
}

std::vector<std::string> Why::get(Clock::time_point now, const Probes& probes) {
    std::lock_guard lock(mutex_);
    // Example: reasons held from t = 10.0 s are returned at 10.4 s and recomputed at 11.0 s; a
    // time earlier than the held one also returns the held reasons.
    if (held_ && (now < held_->first || now - held_->first < std::chrono::seconds(1))) return held_->second;
    held_.emplace(now, reasons(probes));
    return held_->second;
}

Why& why() {
    static Why kept;
    return kept;
}

void waiting(widgets::Ui& ui) {
    // Built once, on the first draw.
    static const Probes probes = Probes::real();
    waiting(ui, why().get(Why::Clock::now(), probes));
}

void waiting(widgets::Ui& ui, const std::vector<std::string>& reasons) {
    using namespace widgets;
    auto centred = [&](std::string_view text, float size, Colour colour) {
        float w = ui.measure(text, size, Ui::body_face()).x;
        float avail = ImGui::GetContentRegionAvail().x;
        // The cursor moves right by half the spare width, clamped at 0, so text wider than the
        // region starts at the left edge.
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (avail - w) * 0.5f));
        label(ui, text, size, colour, Ui::body_face());
    };
    advance(72.0f);
    centred("waiting for the simulator", 18.0f, theme::weak());
    advance(10.0f);
    for (const std::string& r : reasons) centred(r, 14.0f * Ui::scale(), Palette::warning());
}

}  // namespace kerbwright::screens
