/*
 * Maps a game's three shared-memory pages once and, on each refresh, copies them into buffers
 * sized by the layout, so a Reading is parsed from a snapshot rather than from memory the game is
 * rewriting. open maps physics, graphics and static, sizes the copies and runs one refresh, so a
 * set it returns already holds copies that passed the version check. refresh copies static first
 * because check_version reads that copy, and copy_page guards the layout's confirmed page through
 * copy_confirmed. Once replaced_ is set, every later refresh fails.
 */
#include "core/games/page_set.hpp"

#include <atomic>

#include "core/games/assetto_corsa/structs.hpp"

namespace ac_core::games {
namespace {

const char* page_word(Page p) {
    // Any page other than Static or Physics is named graphics.
    return p == Page::Static ? "static" : p == Page::Physics ? "physics" : "graphics";
}

}  // namespace

Status check_version(const std::uint8_t* static_copy, const PageLayout& layout) {
    std::string v = page::utf16_text(static_copy, assetto_corsa::structs::VERSION_UNITS);
    // Only the layout's own version text or an empty one passes; any other text fails instead of
    // being parsed.
    if (v.empty() || v == layout.version) return {};
    return fail("these pages declare shared-memory version " + v + ", and " +
                std::string(layout.game) + " publishes " + std::string(layout.version) +
                " — this is another game's mapping under the same name, and reading it with this "
                "parser would produce numbers rather than an error");
}

Result<PageSet> PageSet::open(std::string_view dir, const PageLayout& layout) {
    PageSet set;
    set.layout_ = &layout;
    for (Page p : {Page::Physics, Page::Graphics, Page::Static}) {
        auto f = PageFile::open(page_path(dir, PAGE_NAMES[index(p)]));
        if (!f) return f.error();
        set.files_[index(p)] = std::move(f).value();
        set.copies_[index(p)].assign(layout.size(p), 0);
    }
    // The first copies are taken here, so a wrong version or a short file makes open fail.
    if (auto st = set.refresh(); !st) return st.error();
    return set;
}

Status PageSet::copy_page(Page p) {
    const PageFile& f = files_[index(p)];
    const std::size_t n = layout_->size(p);
    // The size is asked of the file each time: reading past the end of a file that shrank
    // would kill the program.
    if (f.readable_size() < n)
        return fail(std::string("Cannot read ") + page_word(p) + ": \"Incorrect buffer size\"");
    std::uint8_t* out = copies_[index(p)].data();
    const std::uint8_t* live = f.data();
    // Pages other than the confirmed one are copied once, with no counter check.
    if (p != layout_->confirmed) {
        std::memcpy(out, live, n);
        return {};
    }
    auto counter = [live] {
        std::int32_t c = __atomic_load_n(reinterpret_cast<const std::int32_t*>(live), __ATOMIC_ACQUIRE);
        return c;
    };
    auto copy = [live, n](std::uint8_t* to) {
        std::memcpy(to, live, n);
        // The acquire fence keeps the copy's reads ahead of the counter read that follows, so an
        // unchanged counter vouches for the whole copy.
        std::atomic_thread_fence(std::memory_order_acquire);
    };
    copy_confirmed(counter, copy, out);
    return {};
}

Status PageSet::refresh() {
    // With IDENTITY_CHECK_EVERY at 60, every sixtieth refresh checks each file; refreshes_ stops
    // counting once replaced_ is set.
    if (!replaced_ && ++refreshes_ >= IDENTITY_CHECK_EVERY) {
        refreshes_ = 0;
        for (const auto& f : files_)
            if (!f.still_at_path()) replaced_ = true;
    }
    if (replaced_) return fail("The page files were replaced since they were mapped");
    if (auto st = copy_page(Page::Static); !st) return st;
    if (auto st = check_version(copy(Page::Static), *layout_); !st) return st;
    if (auto st = copy_page(Page::Physics); !st) return st;
    return copy_page(Page::Graphics);
}

}  // namespace ac_core::games
