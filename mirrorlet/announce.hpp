#pragma once
// How the mirror says it handles a page in its info file.
#include <optional>
#include <string_view>

namespace mirrorlet::announce {

enum class Mode { Mirrored, Owned };

inline std::optional<Mode> mode_from(std::string_view text) {
    if (text == "mirrored") return Mode::Mirrored;
    if (text == "owned") return Mode::Owned;
    return std::nullopt;
}

}  // namespace mirrorlet::announce
