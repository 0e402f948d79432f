#pragma once
// What the frame asks of the window it draws into: the window commands of the own title strip,
// the monitor's size and the zoom. The real window is the GLFW one; tests give a fake.
#include <optional>
#include <string>

#include <imgui.h>

namespace kerbwright::app {

enum class Edge { West, East, South, North };

class Window {
public:
    virtual ~Window() = default;
    virtual void close() = 0;
    virtual bool maximized() const = 0;
    virtual void set_maximized(bool on) = 0;
    virtual void minimize() = 0;
    // A move or resize that follows the pointer until its button is released.
    virtual void begin_move() = 0;
    virtual void begin_resize(Edge edge) = 0;
    // The monitor's size in points, once known.
    virtual std::optional<ImVec2> monitor_size() const = 0;
    virtual float zoom() const = 0;
    virtual void set_zoom(float zoom) = 0;
    // The GPU renderer's "name (backend, device type) driver driver-info", when there is one.
    virtual std::optional<std::string> adapter() const { return std::nullopt; }
};

}  // namespace kerbwright::app
