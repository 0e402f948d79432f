/*
 * Turns each entry of sessions::list into a logbook::Session keyed from its folder path and start
 * time, keeping the lister's order and its summary fields.
 */
#include "src/screens/records/kept_sessions.hpp"

#include "src/sessions.hpp"

namespace kerbwright::screens::records {

std::vector<logbook::Session> kept_sessions(const std::filesystem::path& root) {
    std::vector<logbook::Session> out;
    for (const sessions::Kept& k : sessions::list(root)) {
        const sessions::Summary& s = k.summary;
        out.push_back({logbook::key_of(k.path, s.started), s.started, s.car, s.track, s.laps, s.best_ms});
    }
    return out;
}

}  // namespace kerbwright::screens::records
