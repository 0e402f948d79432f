// Reading look.json: one object, unknown keys skipped, anything wrong rejects the whole file.
#include <fstream>
#include <sstream>

#include "core/json/strict.hpp"
#include "src/modules/look/look.hpp"

namespace ac_core::json {
using namespace kerbwright::look;
// Each list follows the declaration order of its enum in look.hpp. Keep the two in step when
// adding or reordering choices.
template <> struct EnumNames<Scale> { static constexpr std::array names{"Compact", "Normal", "Large", "Huge"}; };
template <> struct EnumNames<Density> { static constexpr std::array names{"Tight", "Normal", "Roomy"}; };
template <> struct EnumNames<Corners> { static constexpr std::array names{"Square", "Soft"}; };
template <> struct EnumNames<Edges> { static constexpr std::array names{"Quiet", "Line", "Bold"}; };
template <> struct EnumNames<Loudness> { static constexpr std::array names{"Quiet", "Normal", "Loud"}; };
template <> struct EnumNames<Behind> { static constexpr std::array names{"Nothing", "Paper", "Lap", "Both"}; };
template <> struct EnumNames<Ground> { static constexpr std::array names{"Flat", "Normal", "Raised"}; };
template <> struct EnumNames<Bars> { static constexpr std::array names{"Solid", "Marked"}; };
template <> struct EnumNames<Reading> { static constexpr std::array names{"Same", "Larger", "Huge"}; };
template <> struct EnumNames<Contrast> { static constexpr std::array names{"Softer", "Normal", "Sharper"}; };
template <> struct EnumNames<Warmth> { static constexpr std::array names{"Cool", "Neutral", "Warm"}; };
template <> struct EnumNames<Headings> { static constexpr std::array names{"Loud", "Plain"}; };
}  // namespace ac_core::json

namespace kerbwright::look {

// Only palette, scale and density must be present; every other field keeps its Chosen default when
// absent. The key list given to Record names all sixteen fields in the order look.json writes
// them.
ac_core::Result<Chosen> Chosen::parse(std::string_view text) {
    namespace json = ac_core::json;
    auto v = json::parse(text);
    // Text that is not JSON at all returns the parser's own error unchanged.
    if (!v) return v.error();
    json::Record r(*v, "struct Chosen",
                   {"palette", "scale", "density", "corners", "edges", "loudness", "backdrop", "mixed_face", "behind",
                    "ground", "bars", "reading", "contrast", "warmth", "headings", "one_colour"},
                   json::Record::Form::ObjectOnly);
    Chosen c;
    r.required("palette", c.palette);
    r.required("scale", c.scale);
    r.required("density", c.density);
    r.optional("corners", c.corners);
    r.optional("edges", c.edges);
    r.optional("loudness", c.loudness);
    r.optional("backdrop", c.backdrop);
    r.optional("mixed_face", c.mixed_face);
    r.optional("behind", c.behind);
    r.optional("ground", c.ground);
    r.optional("bars", c.bars);
    r.optional("reading", c.reading);
    r.optional("contrast", c.contrast);
    r.optional("warmth", c.warmth);
    r.optional("headings", c.headings);
    r.optional("one_colour", c.one_colour);
    // Any problem met while reading the fields comes out of finish(), so a partly filled c is
    // never returned.
    if (auto e = r.finish()) return *e;
    return c;
}

Chosen Chosen::load(const std::filesystem::path& file) {
    // Opened in binary mode so the parser receives the bytes exactly as stored.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Chosen{};
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto parsed = parse(s);
    // A rejected file yields the full defaults, not the fields that did parse. For example, a file
    // with a bad "edges" value loses its palette as well.
    return parsed ? *parsed : Chosen{};
}

}  // namespace kerbwright::look
