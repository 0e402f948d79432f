/*
 * Runs the widgets in an ImGui context with no window. One font atlas per process is loaded and
 * built in memory, and each Headless owns a context over it. Every input call and frame first
 * makes its own context current, so several can live side by side. frame copies the scripted input
 * into ImGui and lays out the callback in a window that fills the display.
 */
#include "src/widgets/headless.hpp"

#include <cstdio>
#include <cstdlib>

#include "src/theme.hpp"

namespace kerbwright::widgets {
namespace {

// Built once per process: baking both families at every size is the slow part.
struct SharedAtlas {
    ImFontAtlas atlas;
    Fonts fonts;
    // A load failure prints its message and aborts. The texture id 1 is set after Build, with no
    // pixels uploaded anywhere.
    SharedAtlas() {
        auto loaded = fonts.load(atlas, KW_FONT_DIR);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", loaded.message().c_str());
            std::abort();
        }
        atlas.Build();
        atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    }
};

SharedAtlas& shared() {
    static SharedAtlas atlas;
    return atlas;
}

}  // namespace

Headless::Headless(ImVec2 display) : recorder_(shared().fonts) {
    // The caller's current context is put back afterwards, so creating one does not switch away
    // from another; with none current, this one stays current.
    ImGuiContext* before = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext(&shared().atlas);
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = display;
    io.ConfigInputTextCursorBlink = false;
    // An identity key map, so key() can index KeysDown directly by ImGuiKey.
    for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    theme::apply(*context_, &shared().fonts);
    if (before) ImGui::SetCurrentContext(before);
}

Headless::~Headless() {
    if (ImGui::GetCurrentContext() == context_) ImGui::SetCurrentContext(nullptr);
    ImGui::DestroyContext(context_);
}

const Fonts& Headless::fonts() const { return shared().fonts; }

void Headless::restyle() { theme::apply(*context_, &shared().fonts); }

void Headless::key(ImGuiKey key, bool down) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().KeysDown[key] = down;
}

void Headless::type(std::string_view utf8) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().AddInputCharactersUTF8(std::string(utf8).c_str());
}

void Headless::frame(const std::function<void(Ui&)>& draw, float dt) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    time_ += dt;
    io.DeltaTime = dt;
    io.MousePos = pointer_;
    for (int i = 0; i < 3; ++i) io.MouseDown[i] = down_[i];
    // The wheel lasts one frame, while the pointer and buttons persist until changed.
    io.MouseWheel = wheel_;
    wheel_ = 0;
    // Auto ids restart and the recorder empties, so recorder() afterwards holds only this frame's
    // drawing.
    memory_.begin_frame(time_);
    recorder_.clear();
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    Ui ui{memory_, shared().fonts, recorder_};
    draw(ui);
    ImGui::End();
    ImGui::Render();
}

// Three frames: the pointer arrives, the button goes down, then it goes up. The last frame is the
// one whose result is the click.
void Headless::click(ImVec2 at, const std::function<void(Ui&)>& draw) {
    pointer(at);
    frame(draw);
    button(true);
    frame(draw);
    button(false);
    frame(draw);
}

}  // namespace kerbwright::widgets
