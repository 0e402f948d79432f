#pragma once
// The path by which each in-game frame leaves the program: an ordered list of sinks, each fed
// every frame unless its minimum interval has not passed yet, and dropped after 60 failures in a
// row.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/overlay/frame.hpp"
#include "core/util/result.hpp"

namespace ac_core::broadcast {

using Clock = std::chrono::steady_clock;
using ac_core::overlay::frame::Frame;

class Sink {
public:
    virtual ~Sink() = default;
    virtual std::string name() const = 0;
    virtual Status publish(const Frame& frame) = 0;
    virtual Clock::duration min_interval() const { return Clock::duration::zero(); }
    virtual void shutdown() = 0;
};

struct Entry {
    std::optional<Clock::time_point> last;
    std::uint32_t failures = 0;
    std::unique_ptr<Sink> sink;
};

inline constexpr std::uint32_t MAX_FAILURES = 60;

class Broadcaster {
public:
    Broadcaster() = default;
    explicit Broadcaster(std::unique_ptr<Sink> sink);

    void publish(const Frame& frame) { publish(Clock::now(), frame); }
    void publish(Clock::time_point now, const Frame& frame);

    const std::vector<Entry>& entries() const { return entries_; }
    void add(std::unique_ptr<Sink> sink);

    // Why the shared-memory sink could not be opened; none when it was.
    std::optional<std::string> problem;

private:
    std::vector<Entry> entries_;
};

}  // namespace ac_core::broadcast
