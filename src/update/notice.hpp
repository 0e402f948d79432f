#pragma once
// The launcher's update notice: the newer version, its notes, the changelog link, and UPDATE NOW
// with the install's progress and outcome.
#include <optional>
#include <string>
#include <string_view>

#include "src/update/install.hpp"
#include "src/update/manifest.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::launcher {

// What the frame does after the notice was drawn.
struct NoticeAsks {
    // Close the window (a successful install, 1.2 s after it was first shown).
    bool close_window = false;
    // Open this address in the browser (the changelog link was clicked).
    std::optional<std::string> open;
};

struct NoticeEnv {
    Installer* installer = &INSTALLER;
    update::Policy policy;
    std::string base{update::WEB_BASE};
};

// The 268 × 42 px button "UPDATE NOW — {label}"; true when clicked.
bool update_button(widgets::Ui& ui, std::string_view label);

// Draws the notice for a newer manifest (with a Linux download). `busy` is the installer's busy
// flag as read this frame.
NoticeAsks update_notice(widgets::Ui& ui, const update::Manifest& manifest, bool busy,
                         const NoticeEnv& env = {});

}  // namespace kerbwright::launcher
