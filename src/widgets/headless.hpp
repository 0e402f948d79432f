#pragma once
// An ImGui context without a window or renderer: the font atlas is built in memory, frames run
// with scripted pointer, keys and time, and a Recorder keeps what the widgets drew. Tests and
// benchmarks drive the widgets through it.
#include <functional>
#include <memory>
#include <string_view>

#include <imgui.h>

#include "src/widgets/memory.hpp"
#include "src/widgets/painter.hpp"
#include "src/widgets/ui.hpp"

namespace kerbwright::widgets {

class Headless {
public:
    explicit Headless(ImVec2 display = ImVec2(1280, 800));
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // Input for the next frame.
    void pointer(ImVec2 at) { pointer_ = at; }
    void pointer_away() { pointer_ = ImVec2(-FLT_MAX, -FLT_MAX); }
    void button(bool down, int which = 0) { down_[which] = down; }
    void wheel(float v) { wheel_ = v; }
    void key(ImGuiKey key, bool down);
    void type(std::string_view utf8);

    // One frame of `dt` seconds: everything `draw` puts into a full-display window is laid out,
    // recorded and rendered into draw lists.
    void frame(const std::function<void(Ui&)>& draw, float dt = 1.0f / 60.0f);
    // A press and a release over `at` over two frames; the release frame's result is the click.
    void click(ImVec2 at, const std::function<void(Ui&)>& draw);

    Recorder& recorder() { return recorder_; }
    Memory& memory() { return memory_; }
    const Fonts& fonts() const;
    ImGuiContext* context() { return context_; }
    double time() const { return time_; }
    // Restyles the window from the current look values.
    void restyle();

private:
    ImGuiContext* context_ = nullptr;
    Memory memory_;
    Recorder recorder_;
    double time_ = 0;
    ImVec2 pointer_{-FLT_MAX, -FLT_MAX};
    bool down_[3] = {false, false, false};
    float wheel_ = 0;
};

}  // namespace kerbwright::widgets
