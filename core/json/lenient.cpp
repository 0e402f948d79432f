/*
 * Parses with nlohmann's own parser, which keeps the last value of a repeated key, and adds only a
 * nesting cap enforced through its parse callback. The cap and any syntax error come back as
 * failures carrying a message.
 */
#include "core/json/lenient.hpp"

#include <stdexcept>

namespace ac_core::json {

namespace {
struct TooDeep : std::exception {};
}  // namespace

Result<Value> parse_lenient(std::string_view text, std::size_t max_depth) {
    try {
        Value::parser_callback_t limit = [max_depth](int depth, nlohmann::json::parse_event_t event,
                                                     Value&) {
            if ((event == nlohmann::json::parse_event_t::object_start ||
                 event == nlohmann::json::parse_event_t::array_start) &&
                static_cast<std::size_t>(depth) >= max_depth)
                throw TooDeep{};
            return true;
        };
        return Value::parse(text.begin(), text.end(), limit);
    } catch (const TooDeep&) {
        return fail("recursion limit exceeded");
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
}

}  // namespace ac_core::json
