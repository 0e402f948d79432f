#pragma once
// A bounds-checked little-endian cursor over a whole model file held in memory.
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace kn5::reader {

enum class Failure {
    EndOfData,    // offset: where the read began; wanted; left: bytes after offset (0 past the end)
    UnknownKind,  // kind; offset: the node's first byte
    OverLimit,    // offset: where the count or length was read; wanted: its value
    BadHeader,    // not a model file: wrong magic or version
};

struct Error {
    Failure what = Failure::EndOfData;
    std::uint64_t offset = 0;
    std::uint64_t wanted = 0;
    std::uint64_t left = 0;
    std::uint32_t kind = 0;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T v) : data_(std::in_place_index<0>, std::move(v)) {}
    Result(Error e) : data_(std::in_place_index<1>, e) {}
    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(data_); }
    const T& value() const& { return std::get<0>(data_); }
    T&& value() && { return std::get<0>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    const Error& error() const { return std::get<1>(data_); }

private:
    std::variant<T, Error> data_;
};

// Nothing on success, else the error.
using Status = std::optional<Error>;

inline constexpr std::uint64_t no_limit = std::numeric_limits<std::uint64_t>::max();

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t position() const { return pos_; }
    std::uint64_t size() const { return bytes_.size(); }
    std::uint64_t remaining() const { return bytes_.size() - pos_; }

    // The next `n` bytes, moving past them.
    Result<std::span<const std::uint8_t>> bytes(std::uint64_t n);
    Status skip(std::uint64_t n);
    Result<std::uint8_t> u8();
    Result<std::uint16_t> u16();
    Result<std::uint32_t> u32();
    Result<float> f32();
    // A u32 that must not exceed `limit` (checked before anything is done with it).
    Result<std::uint32_t> count(std::uint64_t limit);
    // A u32 byte length and that many bytes, decoded leniently as UTF-8.
    Result<std::string> text(std::uint64_t limit = no_limit);

    Error end_of_data(std::uint64_t at, std::uint64_t wanted) const;

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t pos_ = 0;
};

inline float f32_at(const std::uint8_t* p) {
    std::uint32_t u = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24;
    float f;
    static_assert(sizeof f == sizeof u);
    __builtin_memcpy(&f, &u, sizeof f);
    return f;
}

}  // namespace kn5::reader
