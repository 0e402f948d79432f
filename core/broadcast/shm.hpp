#pragma once
// The shared-memory sink of the in-game frame. A writer keeps the sequence word odd while it
// copies and even when the frame is whole, so a reader in another process can tell the two apart.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/broadcast/broadcaster.hpp"

namespace ac_core::broadcast::shm {

inline constexpr const char* SINK_NAME = "shared memory (in-game panel)";

// A shared read-write mapping of exactly one frame; unmapped when destroyed.
class Mapping {
public:
    Mapping() = default;
    Mapping(void* base, std::size_t size) : base_(base), size_(size) {}
    Mapping(Mapping&& o) noexcept : base_(o.base_), size_(o.size_) { o.base_ = nullptr; }
    Mapping& operator=(Mapping&& o) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();

    std::uint32_t* words() const { return static_cast<std::uint32_t*>(base_); }
    std::size_t size() const { return size_; }

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
};

// Opens (creating it 0600 when missing) `dir/name`, sets its length to one frame and maps it.
// A symbolic link, anything but a regular file, or a file owned by another user is refused.
// The error is the system's own wording.
Result<Mapping> open_frame_file(const std::filesystem::path& dir, const std::string& name);

class SharedMemorySink final : public Sink {
public:
    explicit SharedMemorySink(Mapping mapping, std::uint32_t counter = 0)
        : mapping_(std::move(mapping)), counter_(counter) {}

    std::string name() const override { return SINK_NAME; }
    Status publish(const Frame& frame) override;
    void shutdown() override;
    std::uint32_t counter() const { return counter_; }

private:
    void store_sequence(std::uint32_t value);

    Mapping mapping_;
    std::uint32_t counter_;
};

// The broadcaster of a telemetry thread: the one shared-memory sink, or no sink and the problem.
Broadcaster open_broadcaster(const std::filesystem::path& dir = "/dev/shm",
                             const std::string& name = std::string(overlay::frame::OVERLAY_MMF_NAME));

// A reader's side of the sequence protocol: copies the frame only when the sequence is even,
// new, and unchanged across the copy. Returns nothing when no consistent new frame was there.
std::optional<Frame> read_consistent(const std::uint32_t* words, std::uint32_t& last_sequence);

}  // namespace ac_core::broadcast::shm
