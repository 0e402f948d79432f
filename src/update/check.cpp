/*
 * Runs the update check once per run on a detached thread and keeps its verdict for the launcher
 * to poll. check fetches and parses the manifest and folds any failure, non-newer answer or newer
 * build into one CheckResult. Published starts that thread on its first call and stores the result
 * under its mutex. Every call then reads the stored result and hands out only a newer manifest.
 */
#include "src/update/check.hpp"

#include <fmt/format.h>

#include "core/net.hpp"
#include "core/version.hpp"
#include "src/crashed.hpp"
#include "src/note.hpp"

namespace kerbwright::update {

CheckResult check(const CheckOptions& options) {
    auto text = ac_core::net::run([&] { return read_manifest(options.base, options.timeout); });
    // Stays NothingNewer when the manifest parses but is not newer or has no Linux download.
    CheckResult result = NothingNewer{};
    if (!text) {
        result = text.message();
    } else if (auto manifest = Manifest::parse(*text); !manifest) {
        result = fmt::format("the update manifest is not readable: {}", manifest.message());
    } else if (manifest->for_linux && is_newer(manifest->version, options.running)) {
        result = std::move(*manifest);
    }
    if (auto* failure = std::get_if<std::string>(&result))
        note::write(true, fmt::format("The update check did not answer: {}", *failure));
    return result;
}

}  // namespace kerbwright::update

namespace kerbwright::launcher {

Published PUBLISHED;

std::optional<update::Manifest> Published::operator()(const update::CheckOptions& options) {
    // Only the first call's options reach the thread; concurrent first callers still start just
    // one.
    std::call_once(asked_, [&] {
        try {
            crashed::spawn("update-check", [this, options] {
                auto result = update::check(options);
                std::lock_guard lock(mutex_);
                held_ = std::move(result);
            }).detach();
        } catch (const std::exception& e) {
            note::write(true, fmt::format("The update check did not start: {}", e.what()));
            std::lock_guard lock(mutex_);
            // Storing the error lets settled() turn true even though no thread ran.
            held_ = std::string(e.what());
        }
    });
    std::lock_guard lock(mutex_);
    // An empty held_ means the thread is still running, which answers nullopt.
    if (held_)
        if (const auto* newer = std::get_if<update::Manifest>(&*held_)) return *newer;
    return std::nullopt;
}

bool Published::settled() {
    std::lock_guard lock(mutex_);
    return held_.has_value();
}

std::optional<update::Manifest> published() { return PUBLISHED(); }

}  // namespace kerbwright::launcher
