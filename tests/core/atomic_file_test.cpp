/*
 * Exercises the atomic file writer. temp_path names a hidden sibling of the target that carries a
 * number (the tests pass a pid), and write_atomic writes there and then renames it over the
 * target. The tests check that missing folders are created, that only the target remains after
 * success, that failures report an errno and leave the old target whole, and that a leftover file
 * or a planted link at the hidden name does no harm. Two tests fork a child so that a SIGKILL or a
 * file size limit hits only the writer, and one of them uses a pipe to carry the child's errno
 * back.
 */
#include "core/atomic_file.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/temp_dir.hpp"

namespace ac_core::atomic_file {
namespace {

namespace fs = std::filesystem;
using kw_test::read_file;
using kw_test::TempDir;
using kw_test::write_file;

// Sorted, so comparisons against expected vectors do not depend on directory iteration order.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps only the permission bits, so file type bits never enter the comparison.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(TempPath, hidden_name_beside_the_target) {
    struct Case {
        fs::path target;
        fs::path expected;
    };
    // The hidden name is "." + file name + "." + number + ".tmp", placed in the target's parent. A
    // trailing slash names the last directory, ".." falls back to the name tmp, and the root,
    // having no usable parent, puts the file in "./".
    const Case cases[] = {
        {"/tmp/a/b/config.json", "/tmp/a/b/.config.json.42.tmp"},
        {"config.json", ".config.json.42.tmp"},
        {"/srv/dir/", "/srv/.dir.42.tmp"},
        {"/srv/..", "/srv/.tmp.42.tmp"},
        {"/", "./.tmp.42.tmp"},
        {"/srv/caf\xff.json", "/srv/.caf\xEF\xBF\xBD.json.42.tmp"},
    };
    for (const auto& c : cases) EXPECT_EQ(temp_path(c.target, 42), c.expected) << c.target;
}

TEST(WriteAtomic, creates_missing_folders_and_leaves_only_the_target) {
    TempDir tmp;
    const fs::path target = tmp / "a" / "b" / "config.json";
    ASSERT_TRUE(write_atomic(target, "{\"x\": 1}").ok());
    EXPECT_EQ(read_file(target), "{\"x\": 1}");
    EXPECT_EQ(names_in(tmp / "a" / "b"), std::vector<std::string>{"config.json"});

    // An empty payload still replaces the file, leaving a zero-length target rather than no
    // target.
    ASSERT_TRUE(write_atomic(target, "").ok());
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(WriteAtomic, bare_name_writes_in_the_working_directory) {
    TempDir tmp;
    const fs::path before = fs::current_path();
    // This changes the working directory of the whole process, so it is put back before any
    // assertion can return early.
    fs::current_path(tmp.path());
    const auto st = write_atomic("config.json", "abc");
    fs::current_path(before);
    ASSERT_TRUE(st.ok()) << st.message();
    EXPECT_EQ(read_file(tmp / "config.json"), "abc");
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"config.json"});
}

TEST(WriteAtomic, directory_target_fails_and_removes_the_temporary_file) {
    TempDir tmp;
    fs::create_directory(tmp / "config.json");
    const auto st = write_atomic(tmp / "config.json", "abc");
    ASSERT_FALSE(st.ok());
    EXPECT_NE(st.error().sys_errno, 0);
    EXPECT_FALSE(st.message().empty());
    // The hidden file has been removed again, and only the directory that blocked the rename is
    // left.
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"config.json"});
    EXPECT_TRUE(fs::is_directory(tmp / "config.json"));
}

TEST(WriteAtomic, folder_that_cannot_be_created_is_an_error) {
    TempDir tmp;
    write_file(tmp / "plain", "x");
    // "plain" is a regular file, so creating plain/sub fails with ENOTDIR, and that errno is
    // passed up unchanged.
    const auto st = write_atomic(tmp / "plain" / "sub" / "f.json", "abc");
    ASSERT_FALSE(st.ok());
    EXPECT_EQ(st.error().sys_errno, ENOTDIR);
}

TEST(WriteAtomic, secret_mode_applies_from_creation) {
    TempDir tmp;
    // A umask of 022 makes the default mode visible: the plain file comes out 0644, while the
    // requested 0600 holds for the secret one. The mask is restored before the checks.
    const mode_t old_mask = ::umask(022);
    WriteOptions secret;
    secret.mode = 0600;
    ASSERT_TRUE(write_atomic(tmp / "secret.json", "s", secret).ok());
    ASSERT_TRUE(write_atomic(tmp / "plain.json", "p").ok());
    ::umask(old_mask);
    EXPECT_EQ(mode_of(tmp / "secret.json"), 0600u);
    EXPECT_EQ(mode_of(tmp / "plain.json"), 0644u);
}

TEST(WriteAtomic, stale_temporary_of_our_own_is_replaced) {
    TempDir tmp;
    const fs::path target = tmp / "config.json";
    // The leftover sits at the exact hidden name this process will use and is longer than "new",
    // so a reused or appended file would show up in the target's content.
    write_file(temp_path(target, ::getpid()), "left over from a failed write, and longer");
    ASSERT_TRUE(write_atomic(target, "new").ok());
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"config.json"});
}

TEST(WriteAtomic, planted_link_at_the_temporary_name_is_not_followed) {
    TempDir tmp;
    const fs::path target = tmp / "config.json";
    write_file(tmp / "victim", "keep me");
    // A symlink at the hidden name points at victim. Writing through it would change victim, and
    // renaming it would turn the target into a link.
    fs::create_symlink(tmp / "victim", temp_path(target, ::getpid()));
    ASSERT_TRUE(write_atomic(target, "new").ok());
    EXPECT_EQ(read_file(tmp / "victim"), "keep me");
    EXPECT_EQ(read_file(target), "new");
    EXPECT_FALSE(fs::is_symlink(target));
}

// Runs `body` in a child process; returns its wait status.
template <class F>
int in_child(F body) {
    // The child ends through _exit, so it skips atexit handlers and the test framework's teardown,
    // which belong to the parent.
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(WriteAtomic, kill_before_rename_keeps_the_old_file_whole) {
    TempDir tmp;
    const fs::path target = tmp / "config.json";
    write_file(target, "old content");
    // 1 << 20 is 1048576 bytes of new content.
    const std::string fresh(1 << 20, 'n');
    const int status = in_child([&] {
        WriteOptions o;
        // The hook runs after the hidden file is written and before the rename, so SIGKILL there
        // leaves a dead writer in the middle of the swap.
        o.before_rename = [](const fs::path&) { ::raise(SIGKILL); };
        (void)write_atomic(target, fresh, o);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(read_file(target), "old content");
    // The hidden file of the dead writer is all that is left besides the old target.
    EXPECT_EQ(names_in(tmp.path()).size(), 2u);

    // The dead child's hidden file is still there, and a fresh write succeeds regardless.
    ASSERT_TRUE(write_atomic(target, "after").ok());
    EXPECT_EQ(read_file(target), "after");
}

TEST(WriteAtomic, failed_write_keeps_the_target_and_the_hidden_file) {
    TempDir tmp;
    const fs::path target = tmp / "config.json";
    write_file(target, "old content");
    int child_errno_pipe[2];
    ASSERT_EQ(::pipe(child_errno_pipe), 0);
    const int status = in_child([&] {
        // A file size limit stands in for a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        // A 4096-byte limit against 100000 bytes of content.
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const auto st = write_atomic(target, std::string(100000, 'x'));
        const int e = st.ok() ? 0 : st.error().sys_errno;
        (void)!::write(child_errno_pipe[1], &e, sizeof e);
    });
    int child_errno = -1;
    // Reads exactly one int. The child writes it before _exit, so this read also waits for the
    // child to finish its write.
    ASSERT_EQ(::read(child_errno_pipe[0], &child_errno, sizeof child_errno),
              static_cast<ssize_t>(sizeof child_errno));
    ::close(child_errno_pipe[0]);
    ::close(child_errno_pipe[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(child_errno, EFBIG);
    EXPECT_EQ(read_file(target), "old content");
    // A failed write leaves both the old target and the writer's hidden file, which makes two
    // names.
    EXPECT_EQ(names_in(tmp.path()).size(), 2u);
}

}  // namespace
}  // namespace ac_core::atomic_file
