/*
 * A Window test double whose overrides each bump a counter or append to a log in a public field.
 * Its getters return fields a test can set beforehand, such as the monitor size and the zoom.
 * set_maximized and set_zoom also store the new value, so later getters report it.
 */
#pragma once
// A window that records what the frame asks of it.
#include <vector>

#include "src/app/window.hpp"

namespace kerbwright::app {

struct FakeWindow : Window {
    int closes = 0, minimizes = 0, moves = 0;
    std::vector<bool> maximize_asks;
    std::vector<Edge> resizes;
    bool is_maximized = false;
    // A monitor of 1920 × 1080 unless a test changes it; nullopt stands for a size not yet known.
    std::optional<ImVec2> monitor = ImVec2(1920, 1080);
    float zoom_factor = 1.0f;
    std::vector<float> zooms_set;

    void close() override { ++closes; }
    bool maximized() const override { return is_maximized; }
    void set_maximized(bool on) override {
        maximize_asks.push_back(on);
        is_maximized = on;
    }
    void minimize() override { ++minimizes; }
    void begin_move() override { ++moves; }
    void begin_resize(Edge e) override { resizes.push_back(e); }
    std::optional<ImVec2> monitor_size() const override { return monitor; }
    float zoom() const override { return zoom_factor; }
    void set_zoom(float z) override {
        zooms_set.push_back(z);
        zoom_factor = z;
    }
};

}  // namespace kerbwright::app
