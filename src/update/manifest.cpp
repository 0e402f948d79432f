/*
 * Reads the update manifest from JSON into Download and Manifest values and compares version texts
 * and digests. parse feeds the JSON value to from_json, which names the accepted fields and fills
 * the required and optional ones through a Record. version_triple reduces a version to three
 * numbers so that is_newer can compare them in order.
 */
#include "src/update/manifest.hpp"

#include <charconv>

namespace kerbwright::update {

namespace json = ac_core::json;

namespace {

constexpr std::string_view BLANK = " \t\n\r\f\v";

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(BLANK);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(BLANK) - first + 1);
}

std::uint32_t piece_number(std::string_view piece) {
    // from_chars takes no plus sign, so one is dropped first; empty, overflowing or partly numeric
    // pieces such as "3rc1" count 0.
    if (piece.starts_with('+')) piece.remove_prefix(1);
    if (piece.empty()) return 0;
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
    if (ec != std::errc() || end != piece.data() + piece.size()) return 0;
    return v;
}

}  // namespace

ac_core::Result<Download> Download::from_json(const json::Value& v) {
    json::Record r(v, "struct Download", {"url", "sha256", "size"}, json::Record::Form::ObjectOnly);
    Download d;
    r.required("url", d.url);
    r.required("sha256", d.sha256);
    // A missing size stays 0, which install treats as unsized.
    r.optional("size", d.size);
    if (auto e = r.finish()) return *e;
    return d;
}

ac_core::Result<Manifest> Manifest::from_json(const json::Value& v) {
    json::Record r(v, "struct Manifest", {"version", "notes", "linux", "windows"},
                   json::Record::Form::ObjectOnly);
    Manifest m;
    r.required("version", m.version);
    r.optional("notes", m.notes);
    r.optional("linux", m.for_linux);
    r.optional("windows", m.for_windows);
    if (auto e = r.finish()) return *e;
    return m;
}

ac_core::Result<Manifest> Manifest::parse(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return value.error();
    return from_json(*value);
}

std::array<std::uint32_t, 3> version_triple(std::string_view text) {
    // Traced: " v1.12.3-beta " becomes "1.12.3" and then {1, 12, 3}; "2.0" gives {2, 0, 0}, and a
    // fourth number is ignored.
    text = trimmed(text);
    while (text.starts_with('v')) text.remove_prefix(1);
    text = text.substr(0, text.find('-'));
    std::array<std::uint32_t, 3> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto dot = text.find('.');
        out[i] = piece_number(text.substr(0, dot));
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return out;
}

bool is_newer(std::string_view published, std::string_view running) {
    // std::array compares element by element, so {1, 10, 0} is newer than {1, 9, 5}; equal
    // versions are not newer.
    return version_triple(published) > version_triple(running);
}

bool same_digest(std::string_view published, std::string_view computed) {
    published = trimmed(published);
    // Only the published side is trimmed; computed comes from hex_of and is already lower-case.
    if (published.size() != computed.size()) return false;
    for (std::size_t i = 0; i < published.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(published[i]) != lower(computed[i])) return false;
    }
    return true;
}

}  // namespace kerbwright::update
