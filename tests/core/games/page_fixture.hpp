/*
 * Lays out page images byte by byte and writes them as files. It also defines a table of numeric
 * fields for checking that each one reaches the right member of a Reading. PageImage is a zeroed
 * buffer with typed writers, and Pages holds one image per page, sized from a PageLayout, writing
 * each under its PAGE_NAMES file name. fill_fields stamps a distinct value into every element of
 * every Field, and expected_values returns the same numbers for comparison with each Field's get.
 */
#pragma once
// Page files written into a fresh folder, as the mirror would leave them.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/games/page_set.hpp"
#include "tests/core/temp_dir.hpp"

namespace ac_core::games::testing {

// The shared temporary folder, named the way the real page folder is: with a trailing "/".
class TempDir {
public:
    std::string dir() const { return tmp_.path().string() + "/"; }
    std::string file(std::string_view name) const { return (tmp_ / std::string(name)).string(); }

private:
    kw_test::TempDir tmp_;
};

struct PageImage {
    std::vector<std::uint8_t> bytes;

    // All bytes start at zero, so any field a test leaves alone reads as zero.
    explicit PageImage(std::size_t n) : bytes(n, 0) {}

    void put_i32(std::size_t off, std::int32_t v) { std::memcpy(&bytes.at(off), &v, 4); }
    void put_f32(std::size_t off, float v) { std::memcpy(&bytes.at(off), &v, 4); }
    // Writes each UTF-16 unit low byte first, two bytes per unit, starting at off.
    void put_units(std::size_t off, const std::u16string& units) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            bytes.at(off + 2 * i) = static_cast<std::uint8_t>(units[i] & 0xFF);
            bytes.at(off + 2 * i + 1) = static_cast<std::uint8_t>(units[i] >> 8);
        }
    }
    // ASCII only, which is all a test needs to spell.
    void put_text(std::size_t off, std::string_view ascii, std::size_t units = 33) {
        // The text is padded with zero units, or cut, to exactly units units; the default 33 units
        // take 66 bytes.
        std::u16string u(units, u'\0');
        for (std::size_t i = 0; i < ascii.size() && i < units; ++i) u[i] = char16_t(ascii[i]);
        put_units(off, u);
    }
};

struct Pages {
    PageImage static_page;
    PageImage physics;
    PageImage graphics;

    explicit Pages(const PageLayout& l)
        : static_page(l.static_size), physics(l.physics_size), graphics(l.graphics_size) {}

    // Static and Physics select their own images, and any other Page value selects graphics.
    PageImage& operator[](Page p) {
        return p == Page::Static ? static_page : p == Page::Physics ? physics : graphics;
    }

    // Each image goes to the name PAGE_NAMES holds at the page's numeric value, so the enum order
    // must match that array.
    void write(const TempDir& dir) {
        for (Page p : {Page::Static, Page::Physics, Page::Graphics})
            write_file(dir.file(PAGE_NAMES[static_cast<int>(p)]), (*this)[p].bytes);
    }

    // Truncates an existing file instead of replacing it, so a rewrite keeps the same file at the
    // same path.
    static void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace ac_core::games::testing

#include <array>
#include <functional>

#include "core/games/reading.hpp"

namespace ac_core::games::testing {

// One numeric field of a page and where it lands in the Reading.
struct Field {
    // count is the number of 4-byte elements from off, integer picks i32 over f32, and get pulls
    // the matching values out of a Reading.
    const char* name;
    Page page;
    std::size_t off;
    int count;
    bool integer;
    std::function<std::vector<double>(const reading::Reading&)> get;
};

// These overloads turn a float, an i32 or a float array into doubles, so every get returns one
// type.
inline std::vector<double> vals(float v) { return {v}; }
inline std::vector<double> vals(std::int32_t v) { return {double(v)}; }
template <std::size_t N>
std::vector<double> vals(const std::array<float, N>& a) {
    return std::vector<double>(a.begin(), a.end());
}

// expr is placed in a lambda whose Reading parameter is named r, so expr refers to r directly.
#define KW_FIELD(name, page, off, count, integer, expr)                       \
    ::ac_core::games::testing::Field {                                           \
        name, page, off, count, integer, [](const ::ac_core::games::reading::Reading& r) { \
            return ::ac_core::games::testing::vals(expr);                         \
        }                                                                         \
    }

// A value no other field of the table holds, exact as f32 and as i32.
inline double field_value(std::size_t k, int element) { return 100.0 + 8.0 * k + element * 1.0; }

// Elements lie 4 bytes apart from the field's offset, and these small whole numbers are exact in
// both encodings.
inline void fill_fields(Pages& pages, const std::vector<Field>& fields) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const Field& f = fields[k];
        for (int e = 0; e < f.count; ++e) {
            double v = field_value(k, e);
            if (f.integer)
                pages[f.page].put_i32(f.off + 4 * e, static_cast<std::int32_t>(v));
            else
                pages[f.page].put_f32(f.off + 4 * e, static_cast<float>(v));
        }
    }
}

// Returns exactly what fill_fields wrote for field k, to compare with that field's get.
inline std::vector<double> expected_values(std::size_t k, int count) {
    std::vector<double> v;
    for (int e = 0; e < count; ++e) v.push_back(field_value(k, e));
    return v;
}

}  // namespace ac_core::games::testing
