#pragma once
// A temporary folder that also builds small trees: files and folders at relative paths.
#include <filesystem>
#include <fstream>
#include <string_view>

#include "temp_dir.hpp"

namespace kw_test {

class ScratchDir : public TempDir {
public:
    // Writes `bytes` to `relative`, creating the folders on the way; returns the full path.
    std::filesystem::path write(const std::filesystem::path& relative, std::string_view bytes) const {
        auto full = path() / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), std::streamsize(bytes.size()));
        return full;
    }

    std::filesystem::path mkdir(const std::filesystem::path& relative) const {
        auto full = path() / relative;
        std::filesystem::create_directories(full);
        return full;
    }
};

}  // namespace kw_test
