/*
 * Implements the cursor's reads: every read goes through bytes or skip, which check the length
 * against what is left before moving.
 */
#include "kn5/reader.hpp"

#include "kn5/text.hpp"

namespace kn5::reader {

Error Reader::end_of_data(std::uint64_t at, std::uint64_t wanted) const {
    // Bytes after `at`, or 0 when `at` is at or past the end.
    std::uint64_t left = at < bytes_.size() ? bytes_.size() - at : 0;
    return Error{Failure::EndOfData, at, wanted, left, 0};
}

Result<std::span<const std::uint8_t>> Reader::bytes(std::uint64_t n) {
    // Compared against what is left, so position plus length cannot overflow.
    if (n > remaining()) return end_of_data(pos_, n);
    // The span views the caller's buffer, so it is valid only while that buffer lives.
    auto out = bytes_.subspan(static_cast<std::size_t>(pos_), static_cast<std::size_t>(n));
    pos_ += n;
    return out;
}

Status Reader::skip(std::uint64_t n) {
    if (n > remaining()) return end_of_data(pos_, n);
    pos_ += n;
    return std::nullopt;
}

Result<std::uint8_t> Reader::u8() {
    auto b = bytes(1);
    if (!b) return b.error();
    return (*b)[0];
}

Result<std::uint16_t> Reader::u16() {
    auto b = bytes(2);
    if (!b) return b.error();
    // Little-endian: bytes 01 02 give 0x0201, which is 513.
    return static_cast<std::uint16_t>((*b)[0] | (*b)[1] << 8);
}

Result<std::uint32_t> Reader::u32() {
    auto b = bytes(4);
    if (!b) return b.error();
    const auto& p = *b;
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

Result<float> Reader::f32() {
    auto b = bytes(4);
    if (!b) return b.error();
    return f32_at(b->data());
}

Result<std::uint32_t> Reader::count(std::uint64_t limit) {
    std::uint64_t at = pos_;
    auto n = u32();
    if (!n) return n;
    // Reported at the offset where the count began, though the reader has already moved past its
    // four bytes.
    if (*n > limit) return Error{Failure::OverLimit, at, *n, 0, 0};
    return n;
}

// `limit` bounds the byte length, not the number of characters.
Result<std::string> Reader::text(std::uint64_t limit) {
    auto n = count(limit);
    if (!n) return n.error();
    auto b = bytes(*n);
    if (!b) return b.error();
    return text::lossy_utf8(
        std::string_view(reinterpret_cast<const char*>(b->data()), b->size()));
}

}  // namespace kn5::reader
