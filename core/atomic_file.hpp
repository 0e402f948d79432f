#pragma once
// Replacing a whole file so that a reader finds either the old content or the new one.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/result.hpp"

namespace ac_core::atomic_file {

struct WriteOptions {
    // Permissions of the new file (less the file-creation mask); 0666 when not given. A secret
    // passes 0600 so that it is never readable by others, not even for a moment.
    std::optional<mode_t> mode;
    // Runs after the temporary file is written, synced and closed, just before the rename; lets a
    // test stop the process at the worst moment.
    std::function<void(const std::filesystem::path& temp)> before_rename;
};

// The hidden temporary name used beside `target`: ".{file name}.{pid}.tmp".
std::filesystem::path temp_path(const std::filesystem::path& target, long pid);

// Writes `bytes` as the complete new content of `path`, creating missing folders. On failure the
// error is the operating system's, of the first step that failed; the target keeps its old content.
// One target must not be written by two threads of one process at the same time.
Status write_atomic(const std::filesystem::path& path, std::string_view bytes,
                    const WriteOptions& options = {});

}  // namespace ac_core::atomic_file
