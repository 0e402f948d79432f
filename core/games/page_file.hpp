#pragma once
// A page file mapped read-only and shared, as the mirror publishes it.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/result.hpp"

namespace ac_core::games {

// `dir` followed by `name`, with one "/" between them when `dir` lacks it.
std::string page_path(std::string_view dir, std::string_view name);

class PageFile {
public:
    // Opens the file read-only and maps it whole. Fails with the system's error when it cannot
    // be opened, and with "Cannot map a memory file: {path}" when it cannot be mapped.
    static Result<PageFile> open(const std::string& path);

    PageFile() = default;
    PageFile(PageFile&& o) noexcept { *this = std::move(o); }
    PageFile& operator=(PageFile&& o) noexcept;
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;
    ~PageFile() { release(); }

    const std::uint8_t* data() const { return data_; }
    // Length of the mapping, as the file was when it was mapped.
    std::size_t mapped_size() const { return size_; }
    // Bytes that can be read safely now: the mapping, cut to the file's current size, so a
    // file that shrank is not read past its end.
    std::size_t readable_size() const;
    // Whether the file at the path is still the one that was mapped.
    bool still_at_path() const;
    const std::string& path() const { return path_; }

private:
    void release();

    std::string path_;
    int fd_ = -1;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

}  // namespace ac_core::games
