/*
 * Reads a whole file into a string through POSIX open and read and returns the system error on
 * failure. The UTF-8 variant then rejects bytes that do not decode.
 */
#include "core/util/read_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/util/unicode.hpp"

namespace ac_core {

Result<std::string> read_file_bytes(const std::filesystem::path& path) {
    int fd;
    // The open is retried while a signal interrupts it.
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail_errno();

    std::string bytes;
    char buffer[16384];
    for (;;) {
        // Reads in fixed chunks until read returns 0, so no file size is needed. An interrupted
        // read is simply retried.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is saved first because close may overwrite it.
            int e = errno;
            ::close(fd);
            return fail_errno(e);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

Result<std::string> read_file_utf8(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return bytes;
    if (!unicode::valid_utf8(*bytes)) return fail("stream did not contain valid UTF-8");
    return bytes;
}

}  // namespace ac_core
