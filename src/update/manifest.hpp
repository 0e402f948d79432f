#pragma once
// The published update manifest and how this build compares with it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/strict.hpp"
#include "core/util/result.hpp"

namespace kerbwright::update {

struct Download {
    std::string url;
    std::string sha256;
    std::uint64_t size = 0;  // 0 when not given

    static ac_core::Result<Download> from_json(const ac_core::json::Value& v);
};

struct Manifest {
    std::string version;
    std::string notes;
    // The "linux" and "windows" downloads (named apart from the compilers' "linux" macro).
    std::optional<Download> for_linux;
    std::optional<Download> for_windows;

    static ac_core::Result<Manifest> from_json(const ac_core::json::Value& v);
    // The manifest text; unknown fields are ignored, a field given twice refuses it.
    static ac_core::Result<Manifest> parse(std::string_view text);
};

// A version text as (major, minor, patch): blanks round it and leading "v"s dropped, cut before
// the first "-", a missing or unreadable number counting 0.
std::array<std::uint32_t, 3> version_triple(std::string_view text);
// Whether `published` is a later version than `running`.
bool is_newer(std::string_view published, std::string_view running);

// Whether a published digest names the same bytes as a computed one: blanks round it and
// letter case do not count.
bool same_digest(std::string_view published, std::string_view computed);

}  // namespace kerbwright::update
