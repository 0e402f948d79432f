#pragma once
// Reading a whole file into memory with the operating system's own error on failure.
#include <filesystem>
#include <string>

#include "core/util/result.hpp"

namespace ac_core {

// Reads until end of file, so files that report no size (those under /proc) read whole too.
// A folder fails with the system's "Is a directory".
Result<std::string> read_file_bytes(const std::filesystem::path& path);

// As read_file_bytes, but also fails when the bytes are not valid UTF-8.
Result<std::string> read_file_utf8(const std::filesystem::path& path);

}  // namespace ac_core
