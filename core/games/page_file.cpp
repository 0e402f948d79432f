/*
 * Wraps a read-only shared mapping of a page file. open maps the whole file and records its device
 * and inode, readable_size bounds reads by the file's current size, and still_at_path tells
 * whether the path now names another file. A move hands over the descriptor and the mapping.
 */
#include "core/games/page_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace ac_core::games {

std::string page_path(std::string_view dir, std::string_view name) {
    std::string p(dir);
    // ("/dev/shm", "x") and ("/dev/shm/", "x") both give "/dev/shm/x"; an empty dir gives the name
    // alone.
    if (!p.empty() && p.back() != '/') p.push_back('/');
    p.append(name);
    return p;
}

Result<PageFile> PageFile::open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail_errno();
    struct stat st {};
    void* addr = MAP_FAILED;
    // An empty file, or one that fstat fails on, is never mapped and ends in the mapping error.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        addr = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (addr == MAP_FAILED) {
        ::close(fd);
        return fail("Cannot map a memory file: " + path);
    }
    PageFile f;
    f.path_ = path;
    f.fd_ = fd;
    f.data_ = static_cast<const std::uint8_t*>(addr);
    f.size_ = static_cast<std::size_t>(st.st_size);
    f.dev_ = st.st_dev;
    f.ino_ = st.st_ino;
    return f;
}

PageFile& PageFile::operator=(PageFile&& o) noexcept {
    if (this != &o) {
        // The target's own mapping is released first; the source is left with no descriptor or
        // mapping, so its destructor does nothing.
        release();
        path_ = std::move(o.path_);
        fd_ = std::exchange(o.fd_, -1);
        data_ = std::exchange(o.data_, nullptr);
        size_ = std::exchange(o.size_, 0);
        dev_ = o.dev_;
        ino_ = o.ino_;
    }
    return *this;
}

void PageFile::release() {
    if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    if (fd_ >= 0) ::close(fd_);
    // Reset so that calling release again does nothing.
    data_ = nullptr;
    fd_ = -1;
    size_ = 0;
}

std::size_t PageFile::readable_size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return 0;
    return std::min(size_, static_cast<std::size_t>(st.st_size));
}

bool PageFile::still_at_path() const {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return false;
    // Device and inode together identify the mapped file, so a file recreated at the path reads as
    // replaced.
    return st.st_dev == dev_ && st.st_ino == ino_;
}

}  // namespace ac_core::games
