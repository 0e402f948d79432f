#pragma once
// Share codes: a small text document as one pasteable ASCII line "QEL1.kind.check.payload".
#include <string>
#include <string_view>

#include "core/util/result.hpp"

namespace kerbwright::share {

inline constexpr std::string_view MAGIC = "QEL1";
// A pasted code never inflates past this; a bigger one is treated as damaged.
inline constexpr std::size_t MAX_TEXT = 1u << 20;

std::string pack(std::string_view kind, std::string_view text);

// The document's text, or one sentence to show in place.
ac_core::Result<std::string> unpack(std::string_view kind, std::string_view code);

// URL-safe Base64 without padding; decoding refuses padding and stray bits.
std::string base64url_encode(std::string_view bytes);
ac_core::Result<std::string> base64url_decode(std::string_view text);

}  // namespace kerbwright::share
