#pragma once
// The updater's web side: its blocking client, the manifest request and status wording.
#include <chrono>
#include <string>
#include <string_view>

#include "core/http.hpp"
#include "core/util/result.hpp"

namespace kerbwright::update {

inline constexpr std::string_view WEB_BASE = KW_WEB_BASE;
inline constexpr std::chrono::milliseconds TIMEOUT{20'000};

// A new blocking client with the program's user agent and a time-out for each whole request.
ac_core::Result<ac_core::http::Client> client(std::chrono::milliseconds timeout = TIMEOUT);

// "404 Not Found": a status with its standard reason phrase, when it has one.
std::string status_text(long status);
// The host of an address ("kerbwright.app" of "https://kerbwright.app/x").
std::string host_of(std::string_view address);

// The manifest's text from the web service at `base`.
ac_core::Result<std::string> read_manifest(std::string_view base = WEB_BASE,
                                           std::chrono::milliseconds timeout = TIMEOUT);

}  // namespace kerbwright::update
