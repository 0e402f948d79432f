/*
 * Formats the compound name and the session clock the same way for every live screen.
 */
#include "src/screens/common/texts.hpp"

#include "core/util/unicode.hpp"
#include "src/screens/common/numbers.hpp"
#include "src/screens/records/clock.hpp"

namespace kerbwright::screens {

std::string compound_text(const ac_core::games::reading::Reading& r) {
    std::string_view v = r.session.compound.view();
    return ac_core::unicode::valid_utf8(v) ? std::string(v) : std::string();
}

// saturate_i32 truncates and clamps first, so NaN shows as 0 ms.
std::string time_left_text(float ms) { return records::clock(saturate_i32(ms)); }

}  // namespace kerbwright::screens
