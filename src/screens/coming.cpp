#include "src/screens/coming.hpp"

#include "src/screens/waiting.hpp"
#include "src/widgets/tabs.hpp"

namespace kerbwright::screens {

const std::vector<std::string>& Screen::views() const {
    static const std::vector<std::string> none;
    return none;
}

void Coming::ui(widgets::Ui& ui, state::State&) {
    if (!views_.empty()) view_ = widgets::tabs::sub_strip(ui, views_, view_);
    waiting(ui);
}

}  // namespace kerbwright::screens
