/*
 * Lists the saved lap files, from the lap store and from every session, and caches that list.
 * Cache serves its held list at once; when it is at least two seconds old, one background thread
 * reads a fresh list and replaces it. All state sits in a shared block that the thread holds its
 * own pointer to, so the thread may outlive the Cache.
 */
#include "src/saved.hpp"

#include <atomic>
#include <mutex>
#include <optional>
#include <utility>

#include "core/config.hpp"
#include "core/laps.hpp"
#include "src/crashed.hpp"
#include "src/sessions.hpp"

namespace kerbwright::saved {

Paths from_disk(const std::filesystem::path& app_dir) {
    Paths out;
    // Store laps come first, then each session's laps, in the order the lists give them.
    for (auto& lap : ac_core::laps::LapStore::in_program_dir(app_dir).list()) out.push_back(std::move(lap.path));
    for (const auto& session : sessions::list(sessions::root(app_dir)))
        for (auto& path : session.laps()) out.push_back(std::move(path));
    return out;
}

Paths from_disk() { return from_disk(ac_core::config::app_dir()); }

struct Cache::Shared {
    std::function<Paths()> read;
    std::function<Clock::time_point()> now;
    std::mutex mutex;
    std::optional<std::pair<Clock::time_point, Paths>> held;
    std::atomic<bool> reading{false};
};

Cache::Cache(std::function<Paths()> read, std::function<Clock::time_point()> now)
    : shared_(std::make_shared<Shared>()) {
    shared_->read = std::move(read);
    shared_->now = std::move(now);
}

Paths Cache::cached() {
    auto& s = *shared_;
    std::lock_guard lock(s.mutex);
    // The first call reads synchronously, under the lock.
    if (!s.held) {
        s.held.emplace(s.now(), s.read());
        return s.held->second;
    }
    auto now = s.now();
    // A refresh starts only when the held list is at least 2 s old, the clock has not gone back,
    // and no refresh is running; exchange claims that flag.
    if (now >= s.held->first && now - s.held->first >= std::chrono::seconds(2) && !s.reading.exchange(true)) {
        try {
            crashed::spawn("saved-laps", [shared = shared_] {
                // Clears the flag on every exit from the thread, including a throwing read.
                struct Done {
                    Shared& s;
                    ~Done() { s.reading = false; }
                } done{*shared};
                // Read outside the lock, so callers keep getting the held list meanwhile.
                Paths fresh = shared->read();
                {
                    std::lock_guard lock(shared->mutex);
                    shared->held.emplace(shared->now(), std::move(fresh));
                }
            }).detach();
        } catch (const std::exception&) {
            s.reading = false;  // a later call tries again
        }
    }
    return s.held->second;
}

void Cache::forget() {
    std::lock_guard lock(shared_->mutex);
    // The next call reads synchronously again; a refresh already running may still store its
    // result afterwards.
    shared_->held.reset();
}

bool Cache::reading() const { return shared_->reading; }

namespace {
Cache& process_cache() {
    static Cache cache([] { return from_disk(); });
    return cache;
}
}  // namespace

Paths cached() { return process_cache().cached(); }
void forget() { process_cache().forget(); }

}  // namespace kerbwright::saved
