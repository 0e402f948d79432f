/*
 * Implements Memory with plain maps for each kind of value, an animation clock set by begin_frame,
 * and per-layout counters that number automatic ids.
 */
#include "src/widgets/memory.hpp"

#include <algorithm>

#include <imgui_internal.h>

namespace kerbwright::widgets {

void Memory::begin_frame(double now) {
    now_ = now;
    repaint_ = false;
    counters_.clear();
}

float Memory::value_of(const Anim& a) const {
    if (a.seconds <= 0.0f) return a.to;
    // Linear in elapsed time: from 0 to 1 over 0.5 s started at 2.0, a clock of 2.25 gives t = 0.5
    // and the value 0.5. Zero or negative seconds jump straight to `to`.
    double t = (now_ - a.start) / a.seconds;
    if (t >= 1.0) return a.to;
    if (t <= 0.0) return a.from;
    return a.from + (a.to - a.from) * static_cast<float>(t);
}

float Memory::animate(Id id, float target, float seconds) {
    auto [it, fresh] = anims_.try_emplace(id, Anim{target, target, now_, seconds});
    Anim& a = it->second;
    if (fresh) return target;
    // A new target restarts from the current value, so reversing mid-flight does not jump.
    // `seconds` is updated on every call.
    if (a.to != target) {
        a.from = value_of(a);
        a.to = target;
        a.start = now_;
    }
    a.seconds = seconds;
    return value_of(a);
}

void Memory::stand(Id id, float value) { anims_[id] = Anim{value, value, now_, 0.0f}; }

bool Memory::animating(Id id) const {
    auto it = anims_.find(id);
    return it != anims_.end() && value_of(it->second) != it->second.to;
}

bool* Memory::flag(Id id) {
    auto it = flags_.find(id);
    return it == flags_.end() ? nullptr : &it->second;
}
float* Memory::number(Id id) {
    auto it = numbers_.find(id);
    return it == numbers_.end() ? nullptr : &it->second;
}
std::string* Memory::text(Id id) {
    auto it = texts_.find(id);
    return it == texts_.end() ? nullptr : &it->second;
}

// Views and things are kept.
void Memory::forget(Id id) {
    anims_.erase(id);
    flags_.erase(id);
    numbers_.erase(id);
    texts_.erase(id);
}

std::array<double, 4>* Memory::view(Id id) {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : &it->second;
}

Id Memory::next_auto_id(Id layout) {
    // Counters reset in begin_frame, so the nth automatic id of a layout is the same each frame as
    // long as widgets are called in the same order.
    std::uint32_t n = counters_[layout]++;
    return ImHashData(&n, sizeof n, layout ^ 0x5A17u);
}

Id derive(Id parent, std::string_view salt) { return ImHashStr(salt.data(), salt.size(), parent); }
Id derive(Id parent, std::uint32_t salt) { return ImHashData(&salt, sizeof salt, parent); }

}  // namespace kerbwright::widgets
