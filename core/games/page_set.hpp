#pragma once
// The three page files of a game mapped once, and fixed-length copies of them taken each round,
// so that a Reading is always built from pages read as one piece.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/games/page_file.hpp"
#include "core/util/result.hpp"

namespace ac_core::games {

enum class Page { Static, Physics, Graphics };

struct PageLayout {
    std::size_t static_size;
    std::size_t physics_size;
    std::size_t graphics_size;
    std::string_view version;  // the only version text besides the empty one
    std::string_view game;     // the game's name in the version message
    Page confirmed;            // the page guarded by its packet counter at offset 0

    std::size_t size(Page p) const {
        return p == Page::Static ? static_size : p == Page::Physics ? physics_size : graphics_size;
    }
};

inline constexpr std::string_view PAGE_NAMES[3] = {"acpmf_static", "acpmf_physics",
                                                   "acpmf_graphics"};

// Copies a page the game rewrites while it is read: a copy counts when the counter read just
// before it equals the one read just after it; the fourth is taken unconfirmed. The copy's own
// counter field holds the counter read before it. Returns the number of copies made.
template <class Counter, class CopyPage>
int copy_confirmed(Counter&& counter, CopyPage&& copy, std::uint8_t* out) {
    std::int32_t before = counter();
    for (int i = 1;; ++i) {
        copy(out);
        std::memcpy(out, &before, sizeof before);
        if (i == 4) return i;
        std::int32_t after = counter();
        if (after == before) return i;
        before = after;
    }
}

// The version check of a static page copy: success for an empty text or the layout's own.
Status check_version(const std::uint8_t* static_copy, const PageLayout& layout);

class PageSet {
public:
    // How many polls pass between two checks that the page files are still the mapped ones.
    static constexpr unsigned IDENTITY_CHECK_EVERY = 60;

    // Maps physics, graphics and static in that order, then takes the first copies.
    static Result<PageSet> open(std::string_view dir, const PageLayout& layout);

    // Copies the three pages: static (with its version check), physics, graphics.
    Status refresh();
    const std::uint8_t* copy(Page p) const { return copies_[index(p)].data(); }
    bool replaced() const { return replaced_; }

private:
    static std::size_t index(Page p) { return static_cast<std::size_t>(p); }
    Status copy_page(Page p);

    const PageLayout* layout_ = nullptr;
    std::array<PageFile, 3> files_;
    std::array<std::vector<std::uint8_t>, 3> copies_;
    unsigned refreshes_ = 0;
    bool replaced_ = false;
};

// One game's three pages: a page set opened with that game's fixed layout.
template <const PageLayout& Layout>
class LaidOutPages {
public:
    static Result<LaidOutPages> open(std::string_view dir) {
        auto set = PageSet::open(dir, Layout);
        if (!set) return set.error();
        return LaidOutPages(std::move(set).value());
    }
    Status refresh() { return pages_.refresh(); }
    const std::uint8_t* copy(Page p) const { return pages_.copy(p); }
    bool replaced() const { return pages_.replaced(); }

private:
    explicit LaidOutPages(PageSet pages) : pages_(std::move(pages)) {}
    PageSet pages_;
};

}  // namespace ac_core::games
