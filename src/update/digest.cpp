/*
 * Computes SHA-256 as lower-case hex, either in one call over bytes in memory or piece by piece
 * through an OpenSSL digest context that Digesting owns. Once that context fails or is finished it
 * is dropped, and text() then gives an empty string.
 */
#include "src/update/digest.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace kerbwright::update {

namespace {

std::string hex_of(const unsigned char* sum, std::size_t n) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // High nibble first, so a byte 0xa5 becomes "a5".
        out.push_back(hex[sum[i] >> 4]);
        out.push_back(hex[sum[i] & 0x0f]);
    }
    return out;
}

}  // namespace

std::string digest(std::string_view bytes) {
    unsigned char sum[SHA256_DIGEST_LENGTH];
    // The one-shot call cannot fail for in-memory input.
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), sum);
    return hex_of(sum, sizeof sum);
}

void Digesting::Free::operator()(evp_md_ctx_st* ctx) const { EVP_MD_CTX_free(ctx); }

Digesting::Digesting() : ctx_(EVP_MD_CTX_new()) {
    if (ctx_ && EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) ctx_.reset();
}
Digesting::~Digesting() = default;
Digesting::Digesting(Digesting&&) noexcept = default;
Digesting& Digesting::operator=(Digesting&&) noexcept = default;

void Digesting::add(std::string_view piece) {
    // After a failure the context is gone, so later pieces are ignored and text() returns empty.
    if (ctx_ && EVP_DigestUpdate(ctx_.get(), piece.data(), piece.size()) != 1) ctx_.reset();
}

std::string Digesting::text() {
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    const bool ok = ctx_ && EVP_DigestFinal_ex(ctx_.get(), sum, &n) == 1;
    // Finishing consumes the context, so a second text() call returns empty.
    ctx_.reset();
    return ok ? hex_of(sum, n) : std::string();
}

}  // namespace kerbwright::update
