/*
 * A real GLFW window with OpenGL on a private X server, holding an ImGui context and the kit's
 * fonts, for tests that save pictures. The constructor takes its steps in order and returns at the
 * first failure, which leaves `ready_` false. `problem` checks the same conditions in the same
 * order to say which step failed. `shoot` draws `draw` over the whole window for a few frames and
 * reads back the pixels of the last one, and `save` encodes them as a PNG.
 */
#pragma once
// A real 1280×800 window on a private X server, with the kit set up in it, for tests that keep
// pictures of what the program draws.
#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "src/theme.hpp"
#include "src/widgets/fonts.hpp"
#include "src/widgets/memory.hpp"
#include "src/widgets/painter.hpp"
#include "src/widgets/ui.hpp"
#include "src/widgets/png.hpp"
#include "src/widgets/xserver.hpp"

namespace kerbwright::widgets {

class ShotWindow {
public:
    static constexpr int W = 1280, H = 800;

    explicit ShotWindow(const char* title) {
        if (!x_.running()) return;
        // DISPLAY must point at the private server before glfwInit so that GLFW connects to it.
        // LIBGL_ALWAYS_SOFTWARE makes Mesa render in software.
        setenv("DISPLAY", x_.display().c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (!glfwInit()) return;
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        window_ = glfwCreateWindow(W, H, title, nullptr, nullptr);
        if (!window_) return;
        glfwMakeContextCurrent(window_);
        ctx_ = ImGui::CreateContext();
        // A null IniFilename stops ImGui from reading or writing a settings file.
        ImGui::GetIO().IniFilename = nullptr;
        if (!fonts_.load(*ImGui::GetIO().Fonts, KW_FONT_DIR).ok()) return;
        // Passing false installs no GLFW callbacks, so ImGui receives no real input.
        ImGui_ImplGlfw_InitForOpenGL(window_, false);
        // GLSL 130 matches the OpenGL 3.0 context requested above.
        ImGui_ImplOpenGL3_Init("#version 130");
        ready_ = true;
    }
    ~ShotWindow() {
        // The backends are initialised only on the path that sets `ready_`, so only then are they
        // shut down.
        if (ready_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplGlfw_Shutdown();
        }
        if (ctx_) ImGui::DestroyContext(ctx_);
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    ShotWindow(const ShotWindow&) = delete;
    ShotWindow& operator=(const ShotWindow&) = delete;

    // Why the window could not be had, or empty when it is ready.
    std::string problem() const {
        if (!x_.running()) return "Xvfb could not start";
        if (!window_) return "no OpenGL 3 window under Xvfb";
        return ready_ ? "" : "the fonts could not be loaded";
    }
    ImGuiContext& context() { return *ctx_; }
    const Fonts& fonts() const { return fonts_; }

    // Draws a few frames of `draw` over the whole window and returns the last one, top row first.
    std::vector<std::uint8_t> shoot(const std::function<void(Ui&)>& draw) {
        std::vector<std::uint8_t> rgba(W * H * 4);
        // Drawing several frames gives widgets that settle on their second frame, such as
        // panel::pair, time to do so. Each frame overwrites `rgba`, so only the last one is kept.
        for (int frame = 0; frame < 3; ++frame) {
            glfwPollEvents();
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            memory_.begin_frame(ImGui::GetTime());
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            // The Ui is built again each frame over the same memory, fonts and recorder, and the
            // recorder is cleared so it holds only this frame's operations.
            Ui ui{memory_, fonts_, painter_};
            painter_.clear();
            draw(ui);
            ImGui::End();
            ImGui::Render();
            int fw, fh;
            glfwGetFramebufferSize(window_, &fw, &fh);
            glViewport(0, 0, fw, fh);
            // Clearing to the theme's backdrop makes areas that no widget covers match the palette
            // being shot.
            Colour bg = theme::backdrop();
            glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            // glFinish waits until drawing is complete. The pixels are then read from the back
            // buffer before the swap.
            glFinish();
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            glfwSwapBuffers(window_);
        }
        std::vector<std::uint8_t> flipped(rgba.size());
        // glReadPixels returns the bottom row first, so output row y is copied from row H − 1 − y.
        for (int y = 0; y < H; ++y)
            std::copy_n(rgba.begin() + (H - 1 - y) * W * 4, W * 4, flipped.begin() + y * W * 4);
        return flipped;
    }

    // Writes the picture as a PNG and gives its size in bytes.
    static std::uintmax_t save(const std::filesystem::path& file, const std::vector<std::uint8_t>& rgba) {
        auto bytes = png::encode(rgba, W, H);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Returns the size of the file on disk, which the screenshot test checks against 10000
        // bytes.
        return std::filesystem::file_size(file);
    }

private:
    XServer x_;
    GLFWwindow* window_ = nullptr;
    ImGuiContext* ctx_ = nullptr;
    Fonts fonts_;
    Memory memory_;
    Recorder painter_{fonts_};
    bool ready_ = false;
};

}  // namespace kerbwright::widgets
