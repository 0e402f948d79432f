#include "src/update/digest.hpp"

#include <openssl/sha.h>

namespace kerbwright::update {

std::string digest(std::string_view bytes) {
    unsigned char sum[SHA256_DIGEST_LENGTH];
    // The one-shot call cannot fail for in-memory input.
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sum);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * SHA256_DIGEST_LENGTH);
    for (unsigned char b : sum) {
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 0x0f]);
    }
    return out;
}

}  // namespace kerbwright::update
