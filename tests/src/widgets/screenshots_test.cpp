// Draws the whole kit in each palette in a real window on a private X server and keeps PNGs.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"
#include "src/widgets/gallery.hpp"
#include "tests/src/widgets/shot_window.hpp"

namespace kerbwright::widgets {
namespace {

TEST(Screenshots, every_widget_in_each_palette_is_drawn_into_a_png) {
    ShotWindow shots("kit");
    ASSERT_EQ(shots.problem(), "");
    fs::path out = fs::path(KW_BINARY_DIR) / "screenshots";
    fs::create_directories(out);
    const char* names[] = {"Terminal", "Amber", "Ice", "Paper", "Contrast"};
    motion::reset();
    for (const char* name : names) {
        look::Chosen chosen;
        chosen.palette = name;
        look::settle(chosen);
        theme::apply(shots.context(), &shots.fonts());
        auto picture = shots.shoot([](Ui& ui) { gallery(ui); });
        EXPECT_FALSE(blank(picture)) << name;
        fs::path file = out / (std::string("kit-") + name + ".png");
        EXPECT_GT(ShotWindow::save(file, picture), 10000u) << file;
    }
    look::unsettle();
}

}  // namespace
}  // namespace kerbwright::widgets
