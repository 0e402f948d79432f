#pragma once
// A tab of the window. The list of screens owns them; each keeps only the state that outlives a
// frame (its view, caches, copied settings) and is built afresh whenever the list is.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/widgets/ui.hpp"

namespace kerbwright::state {
class State;
}

namespace kerbwright::screens {

class Screen {
public:
    virtual ~Screen() = default;
    // The tab's caption in capitals; also the screen's identity for replacing and for keeping the
    // selection across rebuilds.
    virtual std::string title() const = 0;
    // The sub-views in the order of the view strip.
    virtual const std::vector<std::string>& views() const;
    // The title of the built-in tab this screen stands in for.
    virtual std::optional<std::string> replaces() const { return std::nullopt; }
    virtual void open_view(std::size_t) {}
    virtual std::size_t current_view() const { return 0; }
    // Draws the body. The screen locks the live state itself, for as long as it needs.
    virtual void ui(widgets::Ui& ui, state::State& live) = 0;
};

// The banner at the top of a module's screen: whose it is and where to turn it off; 10 px below.
void from_module(widgets::Ui& ui, std::string_view name, std::string_view version);

using Screens = std::vector<std::unique_ptr<Screen>>;

}  // namespace kerbwright::screens
