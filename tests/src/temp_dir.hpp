#pragma once
// The shared temporary folder, with small helpers for the files these tests lay out.
#include <filesystem>
#include <string>

#include "core/temp_dir.hpp"

namespace kwtest {

using kw_test::TempDir;

inline void write_text(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    kw_test::write_file(p, text);
}

inline std::string read_text(const std::filesystem::path& p) { return kw_test::read_file(p); }

}  // namespace kwtest
