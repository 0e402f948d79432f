/*
 * Runs the native window. The font atlas is baked on a helper thread while GLFW opens an OpenGL
 * 3.0 window and paints its background colour. Then the ImGui context is created on that atlas,
 * and a GlfwWindow goes to the application's creator. Each pass of the frame loop waits for events
 * or a repaint deadline, carries on any move or resize gesture, scales ImGui's display by the
 * zoom, and draws the application, reading the frame back when a screenshot is wanted. The next
 * wait comes from the repaint module, the widget memory, an active gesture and a half-second busy
 * period after input.
 */
#include "src/app/runner.hpp"

#include <GLFW/glfw3.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

#include "src/app/repaint.hpp"
#include "src/crashed.hpp"
#include "src/modules/look/look.hpp"
#include "src/widgets/painter.hpp"

#include <thread>

namespace kerbwright::app {
namespace {

// Thread-local text of the latest GLFW error, filled by the error callback and quoted in run's
// failure messages.
thread_local std::string last_error;

// A null text becomes empty, and the code is printed in hex: code 65544 appears as 0x10008.
void remember_error(int code, const char* text) { last_error = fmt::format("{} (GLFW error {:#x})", text ? text : "", code); }

// The GLFW window as the frame sees it. Moves and resizes follow the pointer while the primary
// button stays down, since GLFW has no system move of its own.
class GlfwWindow final : public Window {
public:
    explicit GlfwWindow(GLFWwindow* w) : w_(w) {}
    void close() override { glfwSetWindowShouldClose(w_, GLFW_TRUE); }
    bool maximized() const override { return glfwGetWindowAttrib(w_, GLFW_MAXIMIZED) == GLFW_TRUE; }
    void set_maximized(bool on) override { on ? glfwMaximizeWindow(w_) : glfwRestoreWindow(w_); }
    void minimize() override { glfwIconifyWindow(w_); }
    // No edge means a plain move in follow.
    void begin_move() override { begin(std::nullopt); }
    void begin_resize(Edge edge) override { begin(edge); }
    std::optional<ImVec2> monitor_size() const override {
        GLFWmonitor* m = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = m ? glfwGetVideoMode(m) : nullptr;
        if (!mode) return std::nullopt;
        // The mode's pixels become points: a 2560-pixel-wide mode at zoom 2 reports 1280.
        return ImVec2(static_cast<float>(mode->width) / zoom_, static_cast<float>(mode->height) / zoom_);
    }
    std::optional<std::string> adapter() const override {
        auto text = [](GLenum what) {
            const GLubyte* s = glGetString(what);
            return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("unknown");
        };
        return fmt::format("{} ({}, {}) driver {} {}", text(GL_RENDERER), "OpenGL", "unknown", text(GL_VENDOR),
                           text(GL_VERSION));
    }
    float zoom() const override { return zoom_; }
    // A zero or negative zoom falls back to 1, so the divisions by it in monitor_size and
    // apply_zoom stay defined.
    void set_zoom(float z) override { zoom_ = z > 0 ? z : 1.0f; }

    // Carries on a move or resize; true while one runs.
    bool follow() {
        if (!gesture_) return false;
        // Releasing the left button ends the gesture, and the loop then stops forcing repaints for
        // it.
        if (glfwGetMouseButton(w_, GLFW_MOUSE_BUTTON_LEFT) != GLFW_PRESS) {
            gesture_.reset();
            return false;
        }
        ImVec2 now = pointer();
        const Gesture& g = *gesture_;
        // Each frame measures the total delta from where the gesture began, not the step since the
        // last frame; the delta is truncated toward zero.
        int dx = static_cast<int>(now.x - g.pointer.x), dy = static_cast<int>(now.y - g.pointer.y);
        if (!g.edge) {
            glfwSetWindowPos(w_, g.x + dx, g.y + dy);
            return true;
        }
        int x = g.x, y = g.y, w = g.w, h = g.h;
        switch (*g.edge) {
            // West and North move the origin by the delta and shrink the size by the same amount,
            // so the opposite edge stays put: x 100, w 800 and dx 20 give x 120, w 780.
            case Edge::West: x += dx, w -= dx; break;
            case Edge::East: w += dx; break;
            case Edge::South: h += dy; break;
            case Edge::North: y += dy, h -= dy; break;
        }
        glfwSetWindowPos(w_, x, y);
        // The size is clamped to 1, so a drag past the opposite edge never passes a zero or
        // negative size to GLFW.
        glfwSetWindowSize(w_, std::max(w, 1), std::max(h, 1));
        return true;
    }

private:
    struct Gesture {
        std::optional<Edge> edge;
        ImVec2 pointer;
        int x, y, w, h;
    };
    ImVec2 pointer() const {
        double cx, cy;
        int wx, wy;
        glfwGetCursorPos(w_, &cx, &cy);
        glfwGetWindowPos(w_, &wx, &wy);
        // The cursor position is relative to the window, so adding the window's position gives
        // screen coordinates that stay valid while the window itself moves.
        return ImVec2(static_cast<float>(wx + cx), static_cast<float>(wy + cy));
    }
    void begin(std::optional<Edge> edge) {
        // The starting position and size are stored once, and follow applies each delta to them.
        Gesture g{edge, pointer(), 0, 0, 0, 0};
        glfwGetWindowPos(w_, &g.x, &g.y);
        glfwGetWindowSize(w_, &g.w, &g.h);
        gesture_ = g;
    }

    GLFWwindow* w_;
    float zoom_ = 1.0f;
    std::optional<Gesture> gesture_;
};

// Layout in points: the display shrinks and the pointer with it by the zoom.
void apply_zoom(float zoom) {
    // Zoom 1 leaves ImGui's values as the backend set them.
    if (zoom == 1.0f) return;
    ImGuiIO& io = ImGui::GetIO();
    // At zoom 1.5 a 1920 × 1080 display is laid out as 1280 × 720 points, and the framebuffer
    // scale grows by 1.5 so drawing still fills every pixel.
    io.DisplaySize = ImVec2(io.DisplaySize.x / zoom, io.DisplaySize.y / zoom);
    io.DisplayFramebufferScale = ImVec2(io.DisplayFramebufferScale.x * zoom, io.DisplayFramebufferScale.y * zoom);
    // The mouse is scaled only when valid, so ImGui's off-window marker value is left unchanged.
    if (ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = ImVec2(io.MousePos.x / zoom, io.MousePos.y / zoom);
}

}  // namespace

void open_link(const std::string& address) {
    // xdg-open gets the address as its one argument; no shell is involved.
    const char* argv[] = {"xdg-open", address.c_str(), nullptr};
    pid_t pid;
    // The child is reaped on a detached thread, so it does not linger as a zombie while the caller
    // returns at once; a failed spawn does nothing.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
        crashed::spawn("link", [pid] { waitpid(pid, nullptr, 0); }).detach();
}

ac_core::Status run(const Options& options, const Creator& create) {
    // The font atlas is baked (and turned into the texture's pixels) while the window opens.
    struct Baked {
        ImFontAtlas atlas;
        widgets::Fonts fonts;
        // This starts as a failure, so if the guarded work stops before `load` returns, run
        // reports that the fonts were not loaded.
        ac_core::Status loaded = ac_core::fail("the fonts were not loaded");
    };
    auto baked = std::make_unique<Baked>();
    std::thread baker([&b = *baked] {
        crashed::guard("fonts", [&b] {
            b.loaded = b.fonts.load(b.atlas, KW_FONT_DIR);
            if (!b.loaded) return;
            b.atlas.Build();
            unsigned char* pixels;
            int w, h;
            // Asking for the RGBA data makes ImGui produce the texture pixels on this thread,
            // overlapping the window's start-up.
            b.atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
        });
    });
    // Joins the baker on every early return below, so the thread is never destroyed while
    // joinable, which would call std::terminate.
    struct Join {
        std::thread& t;
        ~Join() {
            if (t.joinable()) t.join();
        }
    } join{baker};
    glfwSetErrorCallback(remember_error);
    if (!glfwInit()) return ac_core::fail(fmt::format("could not start the window system: {}", last_error));
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_MAXIMIZED, options.maximized ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, options.decorated ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
    GLFWwindow* native = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!native) {
        // The error text is copied before glfwTerminate runs, so nothing it reports can replace
        // it.
        std::string why = last_error;
        glfwTerminate();
        return ac_core::fail(fmt::format("could not open the window: {}", why));
    }
    glfwSetWindowSizeLimits(native, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    if (!options.icon.rgba.empty()) {
        GLFWimage image{options.icon.width, options.icon.height, const_cast<unsigned char*>(options.icon.rgba.data())};
        glfwSetWindowIcon(native, 1, &image);
    }
    glfwMakeContextCurrent(native);
    // A swap interval of 1 waits for one vertical blank per swap.
    glfwSwapInterval(1);
    // The window shows its own colour at once, while the fonts are still being baked.
    {
        Colour c = look::colour(0);
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(native);
    }

    // The window already exists by now, so opening it overlapped the font work.
    baker.join();
    if (!baked->loaded) {
        glfwDestroyWindow(native);
        glfwTerminate();
        return ac_core::fail(baked->loaded.message());
    }
    // The context uses the baked atlas; `baked` lives until run returns, after the context is
    // destroyed.
    ImGuiContext* context = ImGui::CreateContext(&baked->atlas);
    ImGuiIO& io = ImGui::GetIO();
    // ImGui writes no settings or log files.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    const widgets::Fonts& fonts = baked->fonts;
    ImGui_ImplGlfw_InitForOpenGL(native, true);
    ImGui_ImplOpenGL3_Init("#version 130");
    ImGui_ImplOpenGL3_CreateDeviceObjects();

    GlfwWindow window(native);
    widgets::Memory memory;
    widgets::Painter painter(fonts);
    // Posting an empty event wakes glfwWaitEventsTimeout, so the creator's repaint callback ends a
    // wait early.
    std::unique_ptr<App> app = create(window, fonts, [] { glfwPostEmptyEvent(); });

    // Input keeps frames coming for half a second, so hover fades run to their end.
    double busy_until = 0;
    // Zero draws the first frame at once; nullopt later means no request and a one-second wait.
    std::optional<double> wait = 0.0;
    while (!glfwWindowShouldClose(native)) {
        double timeout = wait.value_or(1.0);
        if (timeout <= 0.0) {
            glfwPollEvents();
        } else {
            double before = glfwGetTime();
            glfwWaitEventsTimeout(timeout);
            // A wait ending more than 2 ms early means an event arrived, so frames continue for
            // half a second: a 1 s wait ending after 0.3 s sets busy_until to now + 0.5.
            if (glfwGetTime() - before < timeout - 0.002) busy_until = glfwGetTime() + 0.5;
        }
        if (glfwWindowShouldClose(native)) break;
        // The gesture is applied before the frame is built, and its result keeps the next wait at
        // zero.
        bool following = window.follow();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        // The zoom is applied after the GLFW backend fills DisplaySize and MousePos and before
        // NewFrame reads them.
        apply_zoom(window.zoom());
        memory.begin_frame(glfwGetTime());
        ImGui::NewFrame();
        widgets::Ui ui{memory, fonts, painter};
        app->ui(ui);
        ImGui::Render();
        int fw, fh;
        glfwGetFramebufferSize(native, &fw, &fh);
        glViewport(0, 0, fw, fh);
        auto c = app->clear_color();
        glClearColor(c[0], c[1], c[2], c[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (app->report.wants_picture && fw > 0 && fh > 0) {
            // The report's screenshot: this frame as drawn, rows turned top to bottom.
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(fw) * fh * 4), rows(rgba.size());
            // Pack alignment 1 makes each read row exactly fw × 4 bytes, matching the stride
            // below.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, fw, fh, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            const std::size_t stride = static_cast<std::size_t>(fw) * 4;
            // OpenGL's rows start at the bottom, so picture row y takes read row fh − 1 − y: with
            // fh 3, rows 0, 1 and 2 take read rows 2, 1 and 0.
            for (int y = 0; y < fh; ++y)
                std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>((fh - 1 - y) * stride), stride,
                            rows.begin() + static_cast<std::ptrdiff_t>(y * stride));
            app->picture_taken(rows, fw, fh);
        }
        glfwSwapBuffers(native);

        // Any request drawn this frame sets the next wait; memory, an active gesture and the busy
        // period can still force it to zero.
        wait = repaint::take();
        if (memory.repaint_asked() || following) wait = 0.0;
        if (glfwGetTime() < busy_until) wait = 0.0;
    }
    // The application was given `window` and `fonts`, so it is dropped before the backends,
    // context and window are torn down.
    app.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext(context);
    glfwDestroyWindow(native);
    glfwTerminate();
    return {};
}

}  // namespace kerbwright::app
