#pragma once
// Equal columns side by side (heights not matched), the way the kit lays out its pairs.
#include "src/widgets/panel.hpp"

namespace kerbwright::screens {

template <class F>
void columns(int count, F&& each) {
    namespace d = widgets::panel::detail;
    d::Columns c = d::begin_columns(count);
    for (int i = 0; i < count; ++i) {
        d::column(c, i);
        each(i);
        d::end_column(c);
    }
    d::end_columns(c);
}

}  // namespace kerbwright::screens
