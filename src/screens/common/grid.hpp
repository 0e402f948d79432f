#pragma once
// The grids the live screens lay their rows out in: a table of fixed-fit columns with a gap
// between columns and rows, striped on request, and the row shapes every panel repeats.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "src/widgets/ui.hpp"

namespace kerbwright::screens::grid {

class Grid {
public:
    Grid(std::string_view id, int columns, ImVec2 spacing, bool striped = false);
    ~Grid();
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;
    explicit operator bool() const { return open_; }

private:
    bool open_;
};

using widgets::Ui;

// Starts a new row.
void next_row();
// The next cell of the row.
void next_cell();

// Text in the next cell.
void text(Ui& ui, std::string_view s, float size, Colour colour, widgets::Face face = Ui::body_face());
// A value at 14 × SCALE in the next cell.
void value(Ui& ui, std::string_view s, Colour colour);
// The dimmed dash in the next cell.
void absent(Ui& ui);
// A row of weak 11 × SCALE names.
void header(Ui& ui, std::initializer_list<std::string_view> names);
// A wheel's name in the highlight colour at the default text size, starting a row.
void wheel(Ui& ui, std::string_view name);
// A row: the name weak at 11 × SCALE, the value at 14 × SCALE in the text colour, or the dash.
void row(Ui& ui, std::string_view name, const std::optional<std::string>& value);
void row(Ui& ui, std::string_view name, std::string_view value);

// A missing reading as it travels from the computations to the grid.
using Maybe = std::optional<std::string>;

}  // namespace kerbwright::screens::grid
