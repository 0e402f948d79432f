/*
 * Encodes an RGBA pixel buffer as a PNG byte stream. Each row gets filter byte 0 and the rows are
 * compressed as one zlib stream. The result is wrapped after the signature in IHDR, IDAT and IEND
 * chunks.
 */
#include "src/widgets/png.hpp"

#include <string_view>

#include <zlib.h>

namespace kerbwright::widgets::png {
namespace {

// Appends v big-endian, most significant byte first, as PNG requires.
void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// A chunk is length, type, data, then a CRC-32 over type and data only. start marks where the type
// begins so the length field stays out of the CRC.
void chunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
    be32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    be32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// rgba is read as height rows of width × 4 bytes, which subspan needs to be present. An empty
// vector is returned if compression fails.
std::vector<std::uint8_t> encode(std::span<const std::uint8_t> rgba, int width, int height) {
    std::vector<std::uint8_t> raw;
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        auto row = rgba.subspan(static_cast<std::size_t>(y) * stride, stride);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    // Compressed at zlib level 6 into a buffer sized by compressBound, then trimmed to the real
    // size.
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
    packed.resize(packed_size);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    be32(header, static_cast<std::uint32_t>(width));
    be32(header, static_cast<std::uint32_t>(height));
    // Bit depth 8, colour type 6 (RGBA), default compression and filter methods, no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

}  // namespace kerbwright::widgets::png
