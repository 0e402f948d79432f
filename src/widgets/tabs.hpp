#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/widgets/ui.hpp"

namespace kerbwright::widgets::tabs {

// A tab a module adds to the window.
struct Extra {
    std::string title;
    std::string module;
    std::string summary;
};

// The window's row of screen tabs with the drop-down of module tabs; a click writes the chosen
// screen index (module tab k is titles.size() + k) into `selected`.
void strip(Ui& ui, const std::vector<std::string>& titles, std::size_t& selected, const std::vector<Extra>& extras);

// The drop-down's content; the chosen module tab's position.
std::optional<std::size_t> menu(Ui& ui, const std::vector<Extra>& extras);

// The row of a screen's sub-views; the index clicked, else `current`.
std::size_t sub_strip(Ui& ui, const std::vector<std::string>& views, std::size_t current);

}  // namespace kerbwright::widgets::tabs
