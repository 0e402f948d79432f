/*
 * Tests the shared-memory sink, which maps a fixed-size file in a given folder and publishes
 * frames into it. The second 32-bit word of the file is a sequence counter owned by the sink. Each
 * publish adds 2 to it, whatever the caller put in that word, and read_consistent uses it so that
 * a reader in another process accepts only whole frames. open_broadcaster wraps the sink in a
 * Broadcaster, or leaves no sink and sets a problem string when the file cannot be opened as a
 * plain file of this user.
 */
#include "core/broadcast/shm.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstring>
#include <thread>
#include <filesystem>

#include "core/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
namespace fr = ac_core::overlay::frame;
using namespace ac_core::broadcast;
using namespace ac_core::broadcast::shm;
using Words = std::array<std::uint32_t, fr::FRAME_SIZE / 4>;

constexpr const char* NAME = "AcTools.CSP.Limited.KWPL.v1";

// Reads the counter at byte offset 4 of the file as it sits on disk, in host byte order.
std::uint32_t sequence_in(const fs::path& file) {
    auto bytes = kw_test::read_file(file);
    std::uint32_t s;
    std::memcpy(&s, bytes.data() + 4, 4);
    return s;
}

// Every word holds k, the sequence word included. publish overwrites the sequence word, so a
// reader checks all the other words.
Frame filled(std::uint32_t k) {
    Words w;
    w.fill(k);
    return std::bit_cast<Frame>(w);
}

TEST(SharedMemory, first_publish_leaves_sequence_two_and_the_whole_frame) {
    kw_test::TempDir dir;
    auto b = open_broadcaster(dir.path(), NAME);
    ASSERT_FALSE(b.problem) << *b.problem;
    ASSERT_EQ(b.entries().size(), 1u);
    EXPECT_EQ(b.entries()[0].sink->name(), "shared memory (in-game panel)");
    auto file = dir / NAME;
    // The file is 2484 bytes long and readable and writable by its owner only.
    EXPECT_EQ(fs::file_size(file), 2484u);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    Frame f = fr::resting();
    f.sequence = 0;  // the caller's sequence word is ignored
    f.rpm = 7123;
    b.publish(f);
    EXPECT_EQ(sequence_in(file), 2u);
    b.publish(f);
    EXPECT_EQ(sequence_in(file), 4u);
    auto bytes = kw_test::read_file(file);
    std::int32_t rpm;
    // The rpm field sits at byte offset 104.
    std::memcpy(&rpm, bytes.data() + 104, 4);
    EXPECT_EQ(rpm, 7123);
}

TEST(SharedMemory, existing_file_of_another_length_is_resized_and_keeps_its_bytes) {
    kw_test::TempDir dir;
    // Ten 'Q' bytes followed by 5000 'z' bytes make 5010 bytes, which are cut to 2484 with the
    // head kept.
    kw_test::write_file(dir / NAME, std::string(10, 'Q') + std::string(5000, 'z'));
    auto mapping = open_frame_file(dir.path(), NAME);
    ASSERT_TRUE(mapping.ok()) << mapping.message();
    EXPECT_EQ(fs::file_size(dir / NAME), 2484u);
    EXPECT_EQ(kw_test::read_file(dir / NAME).substr(0, 10), std::string(10, 'Q'));
}

TEST(SharedMemory, the_counter_wraps_to_zero) {
    kw_test::TempDir dir;
    auto mapping = open_frame_file(dir.path(), NAME);
    ASSERT_TRUE(mapping.ok());
    const std::uint32_t* words = mapping->words();
    // The counter starts at 4294967294, so adding 2 reaches 2^32, which wraps to 0 in 32 bits. The
    // pointer was taken before the mapping moved into the sink, and it still shows the mapped
    // word.
    SharedMemorySink sink(std::move(mapping).value(), 4294967294u);
    ASSERT_TRUE(sink.publish(fr::resting()).ok());
    EXPECT_EQ(sink.counter(), 0u);
    EXPECT_EQ(words[1], 0u);
}

TEST(SharedMemory, shutdown_leaves_the_resting_frame) {
    kw_test::TempDir dir;
    auto mapping = open_frame_file(dir.path(), NAME);
    ASSERT_TRUE(mapping.ok());
    SharedMemorySink sink(std::move(mapping).value());
    ASSERT_TRUE(sink.publish(filled(77)).ok());
    sink.shutdown();
    auto bytes = kw_test::read_file(dir / NAME);
    auto rest = fr::resting();
    // Compares the first FRAME_SIZE bytes of the file with resting().
    EXPECT_EQ(std::memcmp(bytes.data(), &rest, fr::FRAME_SIZE), 0);
}

TEST(SharedMemory, planted_links_and_special_files_are_refused_with_a_problem) {
    kw_test::TempDir dir;
    kw_test::write_file(dir / "target", "keep me");
    fs::create_symlink(dir / "target", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // A symlink, a FIFO and a directory under the frame's name are each refused. target being
    // unchanged afterwards shows that the link was not followed.
    for (const char* name : {"link", "fifo", "folder"}) {
        auto b = open_broadcaster(dir.path(), name);
        EXPECT_TRUE(b.entries().empty()) << name;
        ASSERT_TRUE(b.problem) << name;
        EXPECT_FALSE(b.problem->empty());
    }
    EXPECT_EQ(kw_test::read_file(dir / "target"), "keep me");
    auto missing = open_broadcaster(dir / "no-such-folder", NAME);
    ASSERT_TRUE(missing.problem);
    // A missing folder reports the system's message for that error as the problem.
    EXPECT_EQ(*missing.problem, "No such file or directory");
}

TEST(SharedMemory, a_file_owned_by_another_user_is_refused) {
    // Handing the file to a different user and group id needs root, so the test is skipped
    // otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
    kw_test::TempDir dir;
    kw_test::write_file(dir / NAME, "");
    ASSERT_EQ(::chown((dir / NAME).c_str(), 65534, 65534), 0);
    auto b = open_broadcaster(dir.path(), NAME);
    EXPECT_TRUE(b.entries().empty());
    ASSERT_TRUE(b.problem);
    EXPECT_NE(b.problem->find("another user"), std::string::npos);
}

TEST(SharedMemory, a_reader_in_another_process_never_accepts_a_torn_frame) {
    kw_test::TempDir dir;
    auto mapping = open_frame_file(dir.path(), NAME);
    ASSERT_TRUE(mapping.ok());
    constexpr std::uint32_t STOP = 0xFFFFFFFFu;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int fd = ::open((dir / NAME).c_str(), O_RDWR);
        void* base = ::mmap(nullptr, fr::FRAME_SIZE, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (base == MAP_FAILED) ::_exit(3);
        auto* words = static_cast<const std::uint32_t*>(base);
        // last is the state read_consistent carries between calls. previous requires k to grow
        // strictly from one accepted frame to the next: frames may be skipped but never repeated
        // or reversed.
        std::uint32_t last = 0, accepted = 0, previous = 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            auto f = read_consistent(words, last);
            if (!f) continue;
            auto w = std::bit_cast<Words>(*f);
            std::uint32_t k = w[0];
            for (std::size_t i = 0; i < w.size(); ++i)
                if (i != 1 && w[i] != k) ::_exit(1);  // torn
            // The reader must have accepted more than 50 frames before STOP.
            if (k == STOP) ::_exit(accepted > 50 ? 0 : 4);
            if (k <= previous && previous != 0) ::_exit(2);  // went back in time
            previous = k;
            ++accepted;
        }
        ::_exit(5);
    }
    SharedMemorySink sink(std::move(mapping).value());
    // Give the reader a moment to map, then write as fast as possible.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // 300000 frames written back to back, then STOP.
    for (std::uint32_t k = 1; k <= 300000; ++k) ASSERT_TRUE(sink.publish(filled(k)).ok());
    ASSERT_TRUE(sink.publish(filled(STOP)).ok());
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 torn, 2 out of order, 4 too few frames, 5 timed out";
}

}  // namespace
