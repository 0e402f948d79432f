// One frame of the window's chrome on the CPU: the launcher page before START, and the title
// strip, tab bar, status line and a waiting tab after it.
#include <benchmark/benchmark.h>

#include <fstream>

#include "tests/core/temp_dir.hpp"
#include "src/app/app.hpp"
#include "src/widgets/headless.hpp"

namespace {

using namespace kerbwright;

struct StillWindow : app::Window {
    void close() override {}
    bool maximized() const override { return true; }
    void set_maximized(bool) override {}
    void minimize() override {}
    void begin_move() override {}
    void begin_resize(app::Edge) override {}
    std::optional<ImVec2> monitor_size() const override { return ImVec2(1920, 1080); }
    float zoom() const override { return 1.0f; }
    void set_zoom(float) override {}
};

struct Bench {
    kw_test::TempDir dir;
    widgets::Headless h{ImVec2(1280, 800)};
    StillWindow window;
    std::unique_ptr<app::App> app;
    explicit Bench(bool started) {
        app::Surroundings around;
        around.program_dir = dir.path();
        around.start_source = [](std::string_view, bool) { return app::live::idle_state(); };
        around.published = [] { return std::optional<update::Manifest>(); };
        std::ofstream(dir / "crash-reports.json") << "\"Never\"";
        ImGui::SetCurrentContext(h.context());
        app = app::App::create(window, &h.fonts(), true, false, std::move(around));
        // Past the splash, as every frame after the first two seconds is.
        app->started_at -= std::chrono::seconds(3);
        app->started = started;
        for (int i = 0; i < 3; ++i) frame();
    }
    void frame() {
        h.frame([this](widgets::Ui& ui) { app->ui(ui); });
    }
};

void BM_frame_with_the_launcher(benchmark::State& state) {
    Bench b(false);
    for (auto _ : state) b.frame();
}
BENCHMARK(BM_frame_with_the_launcher)->Unit(benchmark::kMicrosecond);

void BM_frame_with_the_tab_bar(benchmark::State& state) {
    Bench b(true);
    for (auto _ : state) b.frame();
}
BENCHMARK(BM_frame_with_the_tab_bar)->Unit(benchmark::kMicrosecond);

}  // namespace
