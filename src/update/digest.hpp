#pragma once
// SHA-256 of some bytes as text: checks downloads, module packs and share codes.
#include <string>
#include <string_view>

namespace kerbwright::update {

// 64 lower-case hexadecimal characters, two per byte in byte order.
std::string digest(std::string_view bytes);

}  // namespace kerbwright::update
