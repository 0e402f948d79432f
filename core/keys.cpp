/*
 * Reads and writes KeyBindings from the KW_KEY_BINDINGS table, so the JSON keys, their order and
 * the members all come from one list.
 */
#include "core/keys.hpp"

namespace ac_core::config {

Result<KeyBindings> KeyBindings::from_json(const json::Value& v) {
#define KW_KEY_NAME(key, fn, text) #key,
    json::Record r(v, "struct KeyBindings", {KW_KEY_BINDINGS(KW_KEY_NAME)});
#undef KW_KEY_NAME
    KeyBindings k;
// Every key is optional, so a missing one keeps its table default.
#define KW_KEY_READ(key, fn, text) r.optional(#key, k.key);
    KW_KEY_BINDINGS(KW_KEY_READ)
#undef KW_KEY_READ
    if (auto e = r.finish()) return *e;
    return k;
}

json::Value KeyBindings::to_json() const {
    json::Object o;
#define KW_KEY_WRITE(key, fn, text) o.add(#key, key);
    KW_KEY_BINDINGS(KW_KEY_WRITE)
#undef KW_KEY_WRITE
    return o.take();
}

}  // namespace ac_core::config
