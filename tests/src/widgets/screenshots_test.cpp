// Draws the whole kit in each palette in a real window on a private X server and keeps PNGs.
#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"
#include "src/widgets/gallery.hpp"
#include "src/widgets/png.hpp"
#include "src/widgets/xserver.hpp"

namespace kerbwright::widgets {
namespace {

TEST(Screenshots, every_widget_in_each_palette_is_drawn_into_a_png) {
    XServer x;
    ASSERT_TRUE(x.running()) << "Xvfb could not start";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    GLFWwindow* window = glfwCreateWindow(1280, 800, "kit", nullptr, nullptr);
    ASSERT_TRUE(window) << "no OpenGL 3 window under Xvfb";
    glfwMakeContextCurrent(window);

    ImGuiContext* ctx = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    Fonts fonts;
    ASSERT_TRUE(fonts.load(*ImGui::GetIO().Fonts, KW_FONT_DIR).ok());
    ImGui_ImplGlfw_InitForOpenGL(window, false);
    ImGui_ImplOpenGL3_Init("#version 130");
    Memory memory;
    Recorder painter(fonts);

    fs::path out = fs::path(KW_BINARY_DIR) / "screenshots";
    fs::create_directories(out);
    const char* names[] = {"Terminal", "Amber", "Ice", "Paper", "Contrast"};
    motion::reset();
    for (const char* name : names) {
        look::Chosen chosen;
        chosen.palette = name;
        look::settle(chosen);
        theme::apply(*ctx, &fonts);
        std::vector<std::uint8_t> rgba(1280 * 800 * 4);
        for (int f = 0; f < 3; ++f) {
            glfwPollEvents();
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplGlfw_NewFrame();
            memory.begin_frame(ImGui::GetTime());
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
            ImGui::Begin("screen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
            Ui ui{memory, fonts, painter};
            painter.clear();
            gallery(ui);
            ImGui::End();
            ImGui::Render();
            int w, h;
            glfwGetFramebufferSize(window, &w, &h);
            glViewport(0, 0, w, h);
            Colour bg = theme::backdrop();
            glClearColor(bg.r / 255.0f, bg.g / 255.0f, bg.b / 255.0f, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
            glFinish();
            glReadPixels(0, 0, 1280, 800, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            glfwSwapBuffers(window);
        }
        std::vector<std::uint8_t> flipped(rgba.size());
        for (int y = 0; y < 800; ++y)
            std::copy_n(rgba.begin() + (799 - y) * 1280 * 4, 1280 * 4, flipped.begin() + y * 1280 * 4);
        EXPECT_FALSE(blank(flipped)) << name;
        auto bytes = png::encode(flipped, 1280, 800);
        fs::path file = out / (std::string("kit-") + name + ".png");
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        EXPECT_GT(fs::file_size(file), 10000u) << file;
    }
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(ctx);
    glfwDestroyWindow(window);
    glfwTerminate();
    look::unsettle();
}

}  // namespace
}  // namespace kerbwright::widgets
