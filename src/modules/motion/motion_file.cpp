// Reading and writing motion.json.
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/json/strict.hpp"
#include "src/modules/motion/motion.hpp"

namespace ac_core::json {
// Names are in enumerator order. These are the words motion.json holds for strength and pace.
template <> struct EnumNames<kerbwright::motion::Strength> { static constexpr std::array names{"Gentle", "Full"}; };
template <> struct EnumNames<kerbwright::motion::Pace> { static constexpr std::array names{"Calm", "Steady", "Quick"}; };
}  // namespace ac_core::json

namespace kerbwright::motion {

// Only strength is required; the other six fields keep their defaults when absent. Any problem
// found rejects the whole text.
ac_core::Result<Chosen> Chosen::parse(std::string_view text) {
    namespace json = ac_core::json;
    auto v = json::parse(text);
    if (!v) return v.error();
    json::Record r(*v, "struct Chosen", {"strength", "pace", "rise", "cascade", "lift", "breath", "drift"},
                   json::Record::Form::ObjectOnly);
    Chosen c;
    r.required("strength", c.strength);
    r.optional("pace", c.pace);
    r.optional("rise", c.rise);
    r.optional("cascade", c.cascade);
    r.optional("lift", c.lift);
    r.optional("breath", c.breath);
    r.optional("drift", c.drift);
    if (auto e = r.finish()) return *e;
    return c;
}

Chosen Chosen::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Chosen{};
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto parsed = parse(s);
    // Every failure, from opening the file to parsing it, yields the defaults rather than partial
    // values.
    return parsed ? *parsed : Chosen{};
}

void Chosen::save(const std::filesystem::path& file) const {
    namespace json = ac_core::json;
    json::Object o;
    o.add_value("strength", json::enum_value(strength));
    o.add_value("pace", json::enum_value(pace));
    o.add("rise", rise).add("cascade", cascade).add("lift", lift).add("breath", breath).add("drift", drift);
    std::error_code ec;
    // An error from creating the directory lands in ec and is not checked. It surfaces only when
    // the stream below cannot open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path writing = file;
    // For example, motion.json is first written as motion.writing beside it, so an interrupted
    // write leaves the old file whole.
    writing.replace_extension("writing");
    {
        std::ofstream out(writing, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << json::dump_pretty(o.take());
        // The stream closes at the end of this block, before the rename. A failed open or flush
        // returns here and leaves the target untouched, though the writing file may remain.
        if (!out.flush()) return;
    }
    // The rename replaces any existing file, and its error is ignored.
    std::filesystem::rename(writing, file, ec);
}

}  // namespace kerbwright::motion
