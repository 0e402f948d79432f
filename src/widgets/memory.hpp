#pragma once
// The layer's one store of per-widget memory, keyed by ImGui ids: timed animations, flags,
// numbers and texts that must outlive a frame, and the automatic identities of each layout.
// Driven by the time handed to begin_frame, so tests choose the clock.
#include <any>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace kerbwright::widgets {

using Id = std::uint32_t;

class Memory {
public:
    // Starts a frame at `now` seconds; automatic identities count from zero again.
    void begin_frame(double now);
    double now() const { return now_; }
    // A widget that moves without input asks for another frame; the frame loop reads this.
    void ask_repaint() { repaint_ = true; }
    bool repaint_asked() const { return repaint_; }

    // Linear value animation toward `target` over `seconds` (0 → at once). The first call for
    // an id stands at the target.
    float animate(Id id, float target, float seconds);
    float animate_bool(Id id, bool target, float seconds) { return animate(id, target ? 1.0f : 0.0f, seconds); }
    // Puts an animation at `value` with nothing in flight.
    void stand(Id id, float value);
    bool animating(Id id) const;

    // Kept values; nullptr when absent.
    bool* flag(Id id);
    float* number(Id id);
    std::string* text(Id id);
    void set_flag(Id id, bool v) { flags_[id] = v; }
    void set_number(Id id, float v) { numbers_[id] = v; }
    void set_text(Id id, std::string v) { texts_[id] = std::move(v); }
    void forget(Id id);
    // Any other kept object (a laid-out text, say); nullptr when absent or of another type.
    template <class T>
    T* thing(Id id) {
        auto it = things_.find(id);
        return it == things_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    void set_thing(Id id, T v) {
        things_[id] = std::move(v);
    }
    // A plot's view (x0, x1, y0, y1); nullptr when never shown.
    std::array<double, 4>* view(Id id);
    void set_view(Id id, const std::array<double, 4>& v) { views_[id] = v; }

    // The next automatic identity of the layout whose id is `layout`.
    Id next_auto_id(Id layout);

private:
    struct Anim {
        float from, to;
        double start;
        float seconds;
    };
    float value_of(const Anim& a) const;

    double now_ = 0;
    bool repaint_ = false;
    std::unordered_map<Id, Anim> anims_;
    std::unordered_map<Id, bool> flags_;
    std::unordered_map<Id, float> numbers_;
    std::unordered_map<Id, std::string> texts_;
    std::unordered_map<Id, std::uint32_t> counters_;
    std::unordered_map<Id, std::array<double, 4>> views_;
    std::unordered_map<Id, std::any> things_;
};

// Derives a child id from a parent and a salt text or number, as ImGui hashes its ids.
Id derive(Id parent, std::string_view salt);
Id derive(Id parent, std::uint32_t salt);

}  // namespace kerbwright::widgets
