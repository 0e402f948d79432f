/*
 * Maps a file of exactly one frame and moves frames through it under a sequence word. The writer
 * raises the sequence to odd, stores every other word with relaxed atomic stores, then raises it
 * to even. The reader accepts a copy only when the sequence was even, nonzero and new before the
 * copy, and unchanged after it. Shutdown leaves the resting frame with a sequence of 0, which
 * readers never accept.
 */
#include "core/broadcast/shm.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <cerrno>

#include <fmt/format.h>

namespace ac_core::broadcast::shm {
namespace {

using overlay::frame::FRAME_SIZE;
// The frame is handled as 32-bit words, so the sequence word's index is its byte offset divided by
// four.
constexpr std::size_t WORDS = FRAME_SIZE / 4;
constexpr std::size_t SEQ = overlay::frame::SEQUENCE_OFFSET / 4;
using Words = std::array<std::uint32_t, WORDS>;

std::atomic_ref<std::uint32_t> word(std::uint32_t* words, std::size_t i) {
    return std::atomic_ref<std::uint32_t>(words[i]);
}

}  // namespace

Mapping& Mapping::operator=(Mapping&& o) noexcept {
    if (this != &o) {
        if (base_) ::munmap(base_, size_);
        base_ = o.base_;
        size_ = o.size_;
        o.base_ = nullptr;
    }
    return *this;
}

Mapping::~Mapping() {
    if (base_) ::munmap(base_, size_);
}

Result<Mapping> open_frame_file(const std::filesystem::path& dir, const std::string& name) {
    auto path = dir / name;
    // No following a link planted in a shared folder, and no blocking on a planted FIFO.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return fail_errno();
    // Every refusal after a successful open closes the descriptor before returning the error.
    auto refuse = [fd](Error e) {
        ::close(fd);
        return e;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return refuse(fail_errno());
    if (!S_ISREG(st.st_mode)) return refuse(fail(fmt::format("{} is not a regular file", path.string())));
    if (st.st_uid != ::geteuid())
        return refuse(fail(fmt::format("{} belongs to another user", path.string())));
    int rc;
    // The call is retried while a signal interrupts it. The length is set before mapping, so every
    // mapped word lies inside the file.
    do rc = ::ftruncate(fd, static_cast<off_t>(FRAME_SIZE));
    while (rc != 0 && errno == EINTR);
    if (rc != 0) return refuse(fail_errno());
    void* base = ::mmap(nullptr, FRAME_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) return refuse(fail_errno());
    ::close(fd);
    return Mapping(base, FRAME_SIZE);
}

void SharedMemorySink::store_sequence(std::uint32_t value) {
    counter_ = value;
    word(mapping_.words(), SEQ).store(value, std::memory_order_release);
}

Status SharedMemorySink::publish(const Frame& frame) {
    auto body = std::bit_cast<Words>(frame);
    auto* words = mapping_.words();
    // Starting from counter 4, this stores 5, then copies the body, then stores 6.
    store_sequence(counter_ + 1);
    // The odd word must be seen before any byte of the body changes.
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < WORDS; ++i)
        if (i != SEQ) word(words, i).store(body[i], std::memory_order_relaxed);
    store_sequence(counter_ + 1);
    return {};
}

void SharedMemorySink::shutdown() {
    auto body = std::bit_cast<Words>(overlay::frame::resting());
    auto* words = mapping_.words();
    store_sequence(counter_ + 1);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < WORDS; ++i)
        if (i != SEQ) word(words, i).store(body[i], std::memory_order_relaxed);
    // A sequence of 0 is the resting state that read_consistent always refuses, so readers stop
    // taking frames after shutdown.
    store_sequence(0);
}

Broadcaster open_broadcaster(const std::filesystem::path& dir, const std::string& name) {
    auto mapping = open_frame_file(dir, name);
    if (!mapping) {
        Broadcaster b;
        b.problem = mapping.message();
        return b;
    }
    return Broadcaster(std::make_unique<SharedMemorySink>(std::move(mapping).value()));
}

std::optional<Frame> read_consistent(const std::uint32_t* words, std::uint32_t& last_sequence) {
    // atomic_ref needs a non-const word; this function only loads through it.
    auto* w = const_cast<std::uint32_t*>(words);
    std::uint32_t before = word(w, SEQ).load(std::memory_order_acquire);
    // For example, with last_sequence 6, a word of 7 (mid-write), 6 (already read) or 0 (shut
    // down) yields nothing.
    if (before % 2 != 0 || before == last_sequence || before == 0) return std::nullopt;
    Words copy{};
    for (std::size_t i = 0; i < WORDS; ++i) copy[i] = word(w, i).load(std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_acquire);
    // A changed word means a writer ran during the copy. last_sequence stays as it was, so the
    // next call can try again.
    if (word(w, SEQ).load(std::memory_order_relaxed) != before) return std::nullopt;
    last_sequence = before;
    return std::bit_cast<Frame>(copy);
}

}  // namespace ac_core::broadcast::shm
