#pragma once
// A built-in tab whose screen is not part of this build yet: it has its title and views, keeps
// its selected view and shows the waiting placeholder.
#include "src/screens/screen.hpp"

namespace kerbwright::screens {

class Coming : public Screen {
public:
    Coming(std::string title, std::vector<std::string> views) : title_(std::move(title)), views_(std::move(views)) {}
    std::string title() const override { return title_; }
    const std::vector<std::string>& views() const override { return views_; }
    void open_view(std::size_t index) override {
        if (index < views_.size()) view_ = index;
    }
    std::size_t current_view() const override { return view_; }
    void ui(widgets::Ui& ui, state::State& live) override;

private:
    std::string title_;
    std::vector<std::string> views_;
    std::size_t view_ = 0;
};

}  // namespace kerbwright::screens
