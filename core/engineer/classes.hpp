#pragma once
#include "core/games/class_figures.hpp"

namespace ac_core::engineer {

using games::CarClass;
using games::class_figures;
using games::ClassFigures;

}  // namespace ac_core::engineer
