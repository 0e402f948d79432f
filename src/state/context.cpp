// The car and track context of every sample: the engineer's view of the car, and on a change of
// track, car or pair the track facts, road, pit line, car data, outline and follow-up memory.
#include <fmt/format.h>

#include "core/followup.hpp"
#include "core/games/assetto_corsa/tracks.hpp"
#include "core/util/read_file.hpp"
#include "core/util/unicode.hpp"
#include "src/carmodel/car_shape.hpp"
#include "src/demo.hpp"
#include "src/note.hpp"
#include "src/state/analysis.hpp"

namespace kerbwright::state {

using ac_core::games::CarClass;
namespace ac_tracks = ac_core::games::assetto_corsa::tracks;

// Tests run in priority order on the lower-cased class text, so "GT3 Cup" becomes Gt4 through
// "cup" before "gt3" is tried; without an entry only the one-make test and the identifier decide.
CarClass engineer_class(const ac_core::games::catalogue::CarSpecs* entry, std::string_view car_model) {
    std::string words = entry ? ac_core::unicode::to_lower(entry->class_) : std::string();
    auto has = [&](std::initializer_list<std::string_view> any) {
        for (auto w : any)
            if (words.find(w) != std::string::npos) return true;
        return false;
    };
    if (has({"singleseater", "formula", "open wheel"})) return CarClass::Formula;
    if (has({"cup"}) || CarClass::is_one_make(car_model)) return CarClass::Gt4;
    if (has({"prototype", "lmp"})) return CarClass::Prototype;
    if (has({"gt4"})) return CarClass::Gt4;
    if (has({"gte", "gt2", "gt1"})) return CarClass::GrandTouringPro;
    if (has({"gt3"})) return CarClass::Gt3;
    if (has({"vintage"})) return CarClass::Vintage;
    if (has({"touring", "tcr"})) return CarClass::TouringCar;
    return CarClass::from_id(car_model);
}

namespace {

bool is_assetto_corsa(std::string_view game) { return game == "assetto_corsa"; }

// True when no sections, DRS zones, line or map were read.
bool nothing_read(const ac_core::track::TrackData& t) {
    return t.sections.empty() && t.drs_zones.empty() && t.line.empty() && !t.map_image && !t.map;
}

// An unreadable file gives empty bytes, which the road readers then get as their input.
std::vector<std::uint8_t> bytes_of(const std::filesystem::path& p) {
    auto text = ac_core::read_file_bytes(p);
    if (!text) return {};
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

}  // namespace

// Engineer fields are refreshed on every sample, while track, car and follow-up memory are
// reloaded only when their key changes.
void Analysis::context(State& state, const Reading& r) {
    const auto* entry = car_entry(r.fixed.car_model);
    engineer_.capabilities = r.capabilities;
    engineer_.car_class = engineer_class(entry, r.fixed.car_model);
    engineer_.ideal_pressures = entry ? entry->ideal_pressures : std::nullopt;
    engineer_.adjustables = entry ? entry->adjustables : std::nullopt;

    if (r.fixed.track != track_name_) track_changed(state, r);
    if (r.fixed.car_model != car_name_) car_changed(state, r);

    std::pair<std::string, std::string> pair{r.fixed.car_model, r.fixed.track};
    // Memory is read only for a live session; otherwise the shown memory is set to none.
    if (!followup_key_ || *followup_key_ != pair) {
        followup_key_ = std::move(pair);
        std::optional<ac_core::followup::Remembered> remembered;
        if (live)
            remembered = ac_core::followup::store::read(followup_dir_, followup_key_->first, followup_key_->second,
                                                        store_.started);
        // The lock is taken only to store the result, after the file read.
        auto lock = state.lock();
        state.inner().remembered = std::move(remembered);
    }
}

void Analysis::track_changed(State& state, const Reading& r) {
    const auto& track = r.fixed.track;
    const auto& layout = r.fixed.track_config;
    ac_core::track::TrackData data;
    // Track data is read only for this game with a known installation; otherwise it stays empty.
    if (is_assetto_corsa(setup_.game) && setup_.ac_root) data = ac_tracks::read(*setup_.ac_root, track, layout);
    roadside::Road road;
    std::vector<roadside::Vec2> pit;
    // Without a track folder there is nothing to look up: never read ai/ from the working folder.
    if (!data.folder.empty()) {
        if (auto fast = roadside::ai_file(data.folder, layout, "fast_lane.ai")) road = roadside::read(bytes_of(*fast));
        if (auto pit_file = roadside::ai_file(data.folder, layout, "pit_lane.ai"))
            if (auto line = roadside::line_of(bytes_of(*pit_file))) pit = std::move(line->points);
    }
    // The built-in demo track is used only when nothing was read and the name is demo_circuit.
    if (nothing_read(data) && track == "demo_circuit") {
        data = demo::track_data();
        road = demo::road();
    } else if (data.line.empty()) {
        note::write(false, fmt::format("No line for {} — the map and the corner names will be empty", track));
    }
    track_name_ = track;
    // The thread's road copy is replaced and the positions cleared, so orientation starts fresh on
    // the new road.
    road_ = road;
    positions_.clear();
    // Everything is read above; under the lock the results are only moved in.
    auto lock = state.lock();
    auto& in = state.inner();
    in.track = std::move(data);
    in.road = std::move(road);
    in.line = std::move(pit);
}

void Analysis::car_changed(State& state, const Reading& r) {
    const auto& car = r.fixed.car_model;
    ac_core::track::CarData data;
    std::optional<carmodel::shape::CarShape> shape;
    if (setup_.ac_root) {
        if (is_assetto_corsa(setup_.game)) data = ac_tracks::read_car(*setup_.ac_root, car);
        // The model name is joined into a path below, and shape is built only when plain_component
        // accepts it.
        if (ac_core::games::plain_component(car))
            shape = carmodel::car_shape(car, *setup_.ac_root / "content" / "cars" / car, setup_.app_dir);
    }
    car_name_ = car;
    auto lock = state.lock();
    state.inner().car = std::move(data);
    state.inner().car_shape = std::move(shape);
}

const ac_core::games::catalogue::CarSpecs* Analysis::car_entry(std::string_view id) const {
    return ac_core::games::catalogue::find(setup_.cars, id);
}

}  // namespace kerbwright::state
