/*
 * Loads the two DejaVu families into an ImGui font atlas at every size in BAKED, each merged with
 * the other as filler, over one shared range list of letter blocks plus single code points. load
 * fills mono_ and sans_ index for index with BAKED. pick and measure then map any pixel size to
 * one of those fonts. The caller must still build the atlas before drawing.
 */
#include "src/widgets/fonts.hpp"

#include <algorithm>
#include <filesystem>

namespace kerbwright::widgets {
namespace {

// Whole blocks for letters; for symbols only the code points the texts use (below), so the
// atlas bakes quickly at start-up.
constexpr ImWchar LETTERS[] = {
    0x0020, 0x017F,  // Basic Latin, Latin-1, Latin Extended-A
    0x0391, 0x03C9,  // Greek letters
    0x0400, 0x04FF,  // Cyrillic
    0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
    0x2030, 0x203A,  // per mille, primes, angle quotes
};

// Single code points, each added to the ranges as a range of one; needed_characters hands out the
// same list.
const std::vector<unsigned> NEEDED = {
    0xB0,   0xB1,   0xB2,   0xB3,   0xB7,   0xBB,   0xD7,   0xE9,   0xF7,   0xFC,   0x394,  0x3A3,
    0x3B1,  0x3B5,  0x3B8,  0x3C0,  0x3C6,  0x1D62, 0x2013, 0x2014, 0x2019, 0x2022, 0x2026, 0x2032,
    0x2077, 0x2079, 0x207B, 0x2080, 0x2081, 0x2082, 0x2083, 0x208A, 0x208B, 0x2190, 0x2192, 0x2197,
    0x2212, 0x2213, 0x221A, 0x2260, 0x2264, 0x2265, 0x2308, 0x2309, 0x230A, 0x230B, 0x25B2, 0x25B6,
    0x25BE, 0x25CF, 0x26A0, 0x2713, 0x275A,
};

// The letter blocks followed by every needed symbol as a range of one, built once.
const ImWchar* ranges() {
    // A function-local static, so the list is built on the first call and the returned pointer
    // stays valid for the process. ImGui reads ranges as start/end pairs ended by a zero.
    static const std::vector<ImWchar> all = [] {
        std::vector<ImWchar> r(std::begin(LETTERS), std::end(LETTERS));
        for (unsigned c : NEEDED) {
            r.push_back(static_cast<ImWchar>(c));
            r.push_back(static_cast<ImWchar>(c));
        }
        r.push_back(0);
        return r;
    }();
    return all.data();
}

// Adds `main` at `size` px, then merges `filler` into that same font with a copy of its config, so
// both share size and oversampling. Only a failure of `main` yields nullptr.
ImFont* add(ImFontAtlas& atlas, const std::string& main, const std::string& filler, float size) {
    ImFontConfig cfg;
    cfg.OversampleH = 1;
    cfg.OversampleV = 1;
    cfg.PixelSnapH = false;
    ImFont* font = atlas.AddFontFromFileTTF(main.c_str(), size, &cfg, ranges());
    if (!font) return nullptr;
    ImFontConfig merge = cfg;
    merge.MergeMode = true;
    atlas.AddFontFromFileTTF(filler.c_str(), size, &merge, ranges());
    return font;
}

}  // namespace

const ImWchar* glyph_ranges() { return ranges(); }
const std::vector<unsigned>& needed_characters() { return NEEDED; }

ac_core::Result<void> Fonts::load(ImFontAtlas& atlas, const std::string& dir) {
    std::string mono = dir + "/DejaVuSansMono.ttf";
    std::string sans = dir + "/DejaVuSans.ttf";
    for (const std::string& f : {mono, sans}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(f, ec))
            return ac_core::fail("the font " + f + " is missing — install fonts-dejavu-core");
    }
    // Two fonts per baked size, 20 in all. A failure returns early and leaves the entries already
    // added in the atlas and arrays.
    for (std::size_t i = 0; i < BAKED.size(); ++i) {
        mono_[i] = add(atlas, mono, sans, BAKED[i]);
        sans_[i] = add(atlas, sans, mono, BAKED[i]);
        if (!mono_[i] || !sans_[i]) return ac_core::fail("could not read the fonts in " + dir);
    }
    return {};
}

ImFont* Fonts::pick(Face face, float size) const {
    const auto& set = face == Face::Mono ? mono_ : sans_;
    // The 0.01 slack lets a size just under a bake, such as 13.995, still pick 14. A size of 15
    // picks 16 (index 4), 5 picks 11, and anything over 44 falls to the last bake.
    auto it = std::lower_bound(BAKED.begin(), BAKED.end(), size - 0.01f);
    std::size_t i = it == BAKED.end() ? BAKED.size() - 1 : static_cast<std::size_t>(it - BAKED.begin());
    return set[i];
}

ImVec2 measure(const Fonts& fonts, Face face, float size, std::string_view text, float wrap) {
    ImFont* font = fonts.pick(face, size);
    if (!font) return {0, 0};
    return font->CalcTextSizeA(size, FLT_MAX, wrap, text.data(), text.data() + text.size());
}

}  // namespace kerbwright::widgets
