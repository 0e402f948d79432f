/*
 * Replaces a file by writing the bytes to a hidden temporary beside it, syncing and closing it,
 * renaming it over the target, then syncing the folder so the rename lasts. Each step returns the
 * error of the step that failed, and a failed rename removes the temporary.
 */
#include "core/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/util/unicode.hpp"

namespace ac_core::atomic_file {
namespace {

namespace fs = std::filesystem;

// "dir/name/" names "dir/name", as it does for the rest of the system.
fs::path without_trailing_separators(const fs::path& p) {
    // A lone "/" is kept, since s must stay longer than one character.
    std::string s = p.native();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return fs::path(s);
}

fs::path folder_of(const fs::path& target) {
    // An empty path also has no relative path and gives ".".
    if (!target.has_relative_path()) return ".";  // a bare root
    return target.parent_path();
}

Error from_code(const std::error_code& ec) { return Error{ec.message(), ec.value()}; }

// write may take fewer bytes than asked, so it loops on the rest; EINTR is retried.
Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail_errno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

int sync_retrying(int fd) {
    int rc;
    do rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}

// Only our own process uses this name, so a file already there is a leftover of an earlier
// failed write: remove it once and try again.
int open_temp(const fs::path& temp, mode_t mode) {
    // O_EXCL with O_CREAT fails if anything, a symlink included, already has the name.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), flags, mode);
    // Only one retry after removing the leftover.
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0)
        fd = ::open(temp.c_str(), flags, mode);
    return fd;
}

Status sync_folder(const fs::path& folder) {
    const fs::path f = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(f.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fail_errno();
    const int rc = sync_retrying(fd);
    // errno is saved before close can overwrite it.
    const int e = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; the rename stands regardless.
    if (rc != 0 && e != EINVAL && e != ENOTSUP) return fail_errno(e);
    return {};
}

}  // namespace

fs::path temp_path(const fs::path& target, long pid) {
    const fs::path t = without_trailing_separators(target);
    std::string name = t.filename().native();
    // Example: target "data/laps.json" with pid 42 gives "data/.laps.json.42.tmp".
    if (name.empty() || name == "." || name == "..") name = "tmp";
    else name = unicode::replace_invalid(name);
    return folder_of(t) / ("." + name + "." + std::to_string(pid) + ".tmp");
}

Status write_atomic(const fs::path& path, std::string_view bytes, const WriteOptions& options) {
    const fs::path target = without_trailing_separators(path);
    const fs::path folder = folder_of(target);
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return from_code(ec);
    }
    const fs::path temp = temp_path(target, static_cast<long>(::getpid()));
    const int fd = open_temp(temp, options.mode.value_or(0666));
    if (fd < 0) return fail_errno();

    if (auto st = write_all(fd, bytes); !st) {
        ::close(fd);
        return st;
    }
    if (sync_retrying(fd) != 0) {
        const int e = errno;
        ::close(fd);
        return fail_errno(e);
    }
    // The data is already synced, so a close interrupted by EINTR counts as done.
    if (::close(fd) != 0 && errno != EINTR) return fail_errno();

    if (options.before_rename) options.before_rename(temp);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.c_str());
        return fail_errno(e);
    }
    // Success of the whole write is decided by the folder sync.
    return sync_folder(folder);
}

}  // namespace ac_core::atomic_file
