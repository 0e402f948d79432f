/*
 * A gtest fixture that gives each test a fresh Headless window, with look and motion reset both
 * before it is made and after it is gone. It also offers shortcuts to the recorder's fill, line
 * and text operations.
 */
#pragma once
#include <gtest/gtest.h>

#include "src/modules/look/look.hpp"
#include "src/modules/motion/motion.hpp"
#include "src/theme.hpp"
#include "src/widgets/headless.hpp"

namespace kerbwright::widgets {

// A headless window with the look and motion at their start-up values.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        look::unsettle();
        motion::reset();
        h = std::make_unique<Headless>();
    }
    // The reset after the window is destroyed undoes settings a test changed, such as look::SHOUT
    // or motion::ON, so they do not carry into the next test.
    void TearDown() override {
        h.reset();
        look::unsettle();
        motion::reset();
    }
    Recorder& rec() { return h->recorder(); }
    std::vector<const Recorder::Op*> fills() { return rec().of(Recorder::Kind::Fill); }
    std::vector<const Recorder::Op*> lines() { return rec().of(Recorder::Kind::Line); }
    std::vector<const Recorder::Op*> texts() { return rec().of(Recorder::Kind::Text); }

    std::unique_ptr<Headless> h;
};

}  // namespace kerbwright::widgets
