/*
 * Builds the updater's HTTP client and fetches the manifest text, turning each kind of failure
 * into a sentence. read_manifest makes a fresh client and streams the body into a string capped at
 * one mebibyte. It then checks in turn for the cap, a cut-off transfer, an unreachable host, a
 * non-success status and non-UTF-8 text, with status_text and host_of supplying the wording.
 */
#include "src/update/client.hpp"

#include <fmt/format.h>

#include "core/util/unicode.hpp"
#include "core/version.hpp"

namespace kerbwright::update {

namespace {

struct Reason {
    long status;
    std::string_view phrase;
};

constexpr Reason REASONS[] = {
    {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {204, "No Content"},
    {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
    {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
    {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
    {408, "Request Timeout"}, {410, "Gone"}, {413, "Payload Too Large"},
    {429, "Too Many Requests"}, {500, "Internal Server Error"}, {501, "Not Implemented"},
    {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
};

// Trailing dots and spaces are stripped so a library message fits inside a sentence: "timed out. "
// becomes "timed out".
std::string_view detail(std::string_view sentence) {
    while (!sentence.empty() && (sentence.back() == '.' || sentence.back() == ' '))
        sentence.remove_suffix(1);
    return sentence;
}

}  // namespace

ac_core::Result<ac_core::http::Client> client(std::chrono::milliseconds timeout) {
    ac_core::http::Options options;
    options.timeout = timeout;
    options.user_agent = fmt::format("Kerbwright/{}", ac_core::APP_VERSION);
    auto made = ac_core::http::Client::create(options);
    if (!made) return ac_core::fail(fmt::format("could not build an HTTP client: {}", detail(made.message())));
    return made;
}

std::string status_text(long status) {
    // A linear search of REASONS; a status not listed, such as 418, gives just "418".
    for (const auto& r : REASONS)
        if (r.status == status) return fmt::format("{} {}", status, r.phrase);
    return fmt::format("{}", status);
}

std::string host_of(std::string_view address) {
    if (auto at = address.find("://"); at != std::string_view::npos) address.remove_prefix(at + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    if (auto at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
    if (!address.starts_with('[')) address = address.substr(0, address.find(':'));
    return std::string(address);
}

ac_core::Result<std::string> read_manifest(std::string_view base, std::chrono::milliseconds timeout) {
    auto http = client(timeout);
    if (!http) return http.error();
    constexpr std::size_t LONGEST = std::size_t{1} << 20;
    std::string text;
    bool too_long = false;
    long answered = 0;
    auto answer = http->get_streamed(
        fmt::format("{}/download/kerbwright.json", base),
        [&](std::string_view piece) {
            // Returning false stops the stream once the total would pass LONGEST; a body of
            // exactly LONGEST bytes is still taken.
            if (text.size() + piece.size() > LONGEST) return !(too_long = true);
            text += piece;
            return true;
        },
        &answered);
    if (too_long)
        return ac_core::fail(fmt::format("could not read the answer: it is longer than {} bytes", LONGEST));
    // A nonzero answered means the server replied before the transfer failed, so this is worded as
    // a cut-off read rather than an unreachable host.
    if (!answer && answered != 0)
        return ac_core::fail(fmt::format("could not read the answer: {}", detail(answer.message())));
    if (!answer)
        return ac_core::fail(fmt::format("could not reach {}: {}", host_of(base), detail(answer.message())));
    if (!answer->success())
        return ac_core::fail(fmt::format("the site answered {}", status_text(answer->status)));
    if (!ac_core::unicode::valid_utf8(text))
        return ac_core::fail("could not read the answer: it is not UTF-8 text");
    return text;
}

}  // namespace kerbwright::update
