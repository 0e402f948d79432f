#pragma once
// A meter as the computations hand it to the draw: its label, reading, colour and fill.
#include <string>
#include <string_view>

#include "src/widgets/meter.hpp"

namespace kerbwright::screens {

struct Gauge {
    std::string_view label;
    std::string text;
    Colour colour;
    float fill = 0;  // 0..1, or −1..1 for a centred one
    bool centred = false;
};

inline void gauge(widgets::Ui& ui, const Gauge& g) {
    if (g.centred)
        widgets::meter::centred(ui, g.label, g.text, g.colour, g.fill);
    else
        widgets::meter::meter(ui, g.label, g.text, g.colour, g.fill);
}

}  // namespace kerbwright::screens
