#pragma once
// The native window: GLFW with OpenGL 3, Dear ImGui's backends, and the loop that draws a frame
// whenever input arrives or a repaint was asked for, until the window is closed.
#include <functional>
#include <memory>
#include <string>

#include "core/util/result.hpp"
#include "src/app/app.hpp"
#include "src/icon.hpp"

namespace kerbwright::app {

struct Options {
    std::string title = "Kerbwright";
    // The X11 class and instance name, matching the desktop entry's StartupWMClass.
    std::string app_id = "kerbwright";
    int width = 1280, height = 800;
    int min_width = 900, min_height = 600;
    bool maximized = true;
    bool decorated = false;
    icon::Image icon;
};

// Builds the application object once the window exists.
using Creator = std::function<std::unique_ptr<App>(Window& window, const widgets::Fonts& fonts,
                                                   std::function<void()> repaint)>;

// Opens an address in the desktop's browser, without waiting for it.
void open_link(const std::string& address);

// Opens the window and runs until it is closed; the application object is dropped before this
// returns. Fails with the toolkit's error when the window cannot be opened.
ac_core::Status run(const Options& options, const Creator& create);

}  // namespace kerbwright::app
