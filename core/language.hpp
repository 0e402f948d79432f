#pragma once
// The language of the engineer's texts; the rest of the window is English.
#include <array>

#include "core/json/strict.hpp"

namespace ac_core {

enum class Language { English, Russian };

}  // namespace ac_core

template <>
struct ac_core::json::EnumNames<ac_core::Language> {
    static constexpr std::array names{"English", "Russian"};
};
