#pragma once
// A telemetry source: one game's pages turned into Readings, owned and polled by one thread.
#include <memory>
#include <optional>
#include <string_view>

#include "core/games/reading.hpp"

namespace ac_core::games {

class Source {
public:
    virtual ~Source() = default;

    // The game's registry identifier.
    virtual std::string_view id() const = 0;
    virtual Capabilities capabilities() const = 0;
    // One sample, or nothing when the pages cannot be read this round.
    virtual std::optional<reading::Reading> poll() = 0;
    // The page files were replaced or removed since they were mapped: this source will give
    // nothing more, and its owner should drop it and make a new one.
    virtual bool replaced() const { return false; }
};

using SourcePtr = std::unique_ptr<Source>;

}  // namespace ac_core::games
