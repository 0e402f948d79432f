/*
 * In-memory writers for kn5-format test files. Bytes appends little-endian integers, raw float
 * bits and length-prefixed strings. Kn5Builder keeps texture, material and node entries in three
 * separate buffers with their counts, and bytes() joins the header, the version (plus an extra
 * zero word for version 6), the counted texture and material blocks, and then the node block.
 * box_points and car_model build a simple car from these pieces, and write_file saves any result
 * to disk.
 */
#pragma once
// Builds kn5 model files in memory for tests and benchmarks.
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace kwtest {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Append-only little-endian buffer; each writer returns *this so calls chain.
class Bytes {
public:
    Bytes& u8(std::uint8_t v) {
        out_.push_back(v);
        return *this;
    }
    // Low byte first: 0x1234 is written as 34 12.
    Bytes& u16(std::uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    // memcpy copies the float's bit pattern without breaking aliasing rules; 1.0f becomes
    // 0x3F800000, written as 00 00 80 3F.
    Bytes& f32(float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return u32(u);
    }
    Bytes& raw(std::string_view s) {
        out_.insert(out_.end(), s.begin(), s.end());
        return *this;
    }
    // A 32-bit length followed by the bytes, with no terminator: "ab" becomes 02 00 00 00 61 62.
    Bytes& text(std::string_view s) { return u32(static_cast<std::uint32_t>(s.size())).raw(s); }
    Bytes& zeros(std::size_t n) {
        out_.insert(out_.end(), n, 0);
        return *this;
    }
    Bytes& append(const std::vector<std::uint8_t>& b) {
        out_.insert(out_.end(), b.begin(), b.end());
        return *this;
    }
    const std::vector<std::uint8_t>& data() const { return out_; }
    std::vector<std::uint8_t>& data() { return out_; }
    std::size_t size() const { return out_.size(); }

private:
    std::vector<std::uint8_t> out_;
};

// An identity matrix with x, y and z in elements 12 to 14.
inline std::array<float, 16> translation(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

class Kn5Builder {
public:
    explicit Kn5Builder(std::uint32_t version = 5) : version_(version) {}

    // Writes a zero word, the name, the blob size, and then that many zero bytes. The count goes
    // into the header, so each call must add exactly one entry.
    Kn5Builder& texture(std::string_view name, std::size_t blob) {
        ++textures_;
        tex_.u32(0).text(name).u32(static_cast<std::uint32_t>(blob)).zeros(blob);
        return *this;
    }
    // Each property is a name followed by 40 zero bytes, and each slot is a name, a zero word and
    // a texture file name.
    Kn5Builder& material(std::string_view name, int properties = 1, int slots = 1) {
        ++materials_;
        mat_.text(name).text("ksPerPixel").u8(0).u8(1).u32(0).u32(properties);
        for (int i = 0; i < properties; ++i) mat_.text("ksDiffuse").zeros(40);
        mat_.u32(slots);
        for (int i = 0; i < slots; ++i) mat_.text("txDiffuse").u32(0).text("tex.dds");
        return *this;
    }
    Kn5Builder& transform(std::string_view name, std::uint32_t children,
                          const std::array<float, 16>& m) {
        // Node kind 1 is followed by its name, child count, a byte set to 1 and 16 floats. The
        // child nodes follow in the block, so the caller must add `children` nodes afterwards.
        nodes_.u32(1).text(name).u32(children).u8(1);
        for (float f : m) nodes_.f32(f);
        return *this;
    }
    Kn5Builder& transform(std::string_view name, std::uint32_t children, float x = 0,
                          float y = 0, float z = 0) {
        return transform(name, children, translation(x, y, z));
    }
    Kn5Builder& mesh(std::string_view name, std::uint32_t children, const std::vector<Vec3>& points,
                     const std::vector<std::uint16_t>& indices = {}, bool skinned = false) {
        // Kind 2, or 3 when skinned; a skinned mesh adds one bone entry and widens each vertex's
        // zero padding from 32 to 64 bytes. The indices are 16-bit, and 33 zero bytes close the
        // node.
        nodes_.u32(skinned ? 3 : 2).text(name).u32(children).u8(1).zeros(3);
        if (skinned) nodes_.u32(1).text("bone").zeros(64);
        nodes_.u32(static_cast<std::uint32_t>(points.size()));
        for (const auto& p : points) nodes_.f32(p.x).f32(p.y).f32(p.z).zeros(skinned ? 64 : 32);
        nodes_.u32(static_cast<std::uint32_t>(indices.size()));
        for (auto i : indices) nodes_.u16(i);
        nodes_.zeros(33);
        return *this;
    }
    // Raw bytes appended to the node block (damaged trees, odd kinds).
    Bytes& node_bytes() { return nodes_; }

    std::vector<std::uint8_t> bytes() const {
        Bytes b;
        b.raw("sc6969").u32(version_);
        // Version 6 headers carry one extra zero word before the texture count.
        if (version_ == 6) b.u32(0);
        b.u32(textures_).append(tex_.data()).u32(materials_).append(mat_.data());
        b.append(nodes_.data());
        return b.data();
    }

private:
    std::uint32_t version_;
    std::uint32_t textures_ = 0, materials_ = 0;
    Bytes tex_, mat_, nodes_;
};

// A box-shaped car body: a grid of points over the floor, sides and top of a box centred on
// x = 0, from z = -length/2 to +length/2, from y = 0 up to `height`.
inline std::vector<Vec3> box_points(float length, float width, float height, int steps = 24) {
    // Gives (steps + 1) × 5 columns, each with a floor point and a top point: 250 points at the
    // default of 24 steps.
    std::vector<Vec3> pts;
    for (int i = 0; i <= steps; ++i) {
        float z = -length / 2 + length * float(i) / float(steps);
        for (int j = 0; j <= 4; ++j) {
            float x = -width / 2 + width * float(j) / 4.0f;
            pts.push_back({x, 0, z});
            pts.push_back({x, height, z});
        }
    }
    return pts;
}

// A car model: one body mesh and four wheel transforms at the corners.
inline std::vector<std::uint8_t> car_model(float length, float width, float height,
                                           float wheelbase, float track,
                                           std::string_view wheel_prefix = "WHEEL_") {
    Kn5Builder b;
    b.texture("body.dds", 16).material("paint");
    // CAR declares five children, which are the BODY mesh and the four wheels added right after
    // it.
    b.transform("CAR", 5);
    b.mesh("BODY", 0, box_points(length, width, height));
    const char* corners[] = {"LF", "RF", "LR", "RR"};
    for (int i = 0; i < 4; ++i) {
        // Even indices (LF, LR) sit at +track/2, and the first two (LF, RF) at +wheelbase/2; each
        // wheel sits at a height of 0.3.
        float x = (i % 2 == 0 ? 1.0f : -1.0f) * track / 2;
        float z = (i < 2 ? 1.0f : -1.0f) * wheelbase / 2;
        b.transform(std::string(wheel_prefix) + corners[i], 0, x, 0.3f, z);
    }
    return b.bytes();
}

// Creates missing parent folders and overwrites any existing file.
inline void write_file(const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void write_file(const std::filesystem::path& p, std::string_view text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

}  // namespace kwtest
