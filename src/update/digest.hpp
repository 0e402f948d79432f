#pragma once
// SHA-256 of some bytes as text: checks downloads, module packs and share codes.
#include <memory>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace kerbwright::update {

// 64 lower-case hexadecimal characters, two per byte in byte order.
std::string digest(std::string_view bytes);

// The same digest over bytes that arrive piece by piece (a download written as it comes).
class Digesting {
public:
    Digesting();
    ~Digesting();
    Digesting(Digesting&&) noexcept;
    Digesting& operator=(Digesting&&) noexcept;

    void add(std::string_view piece);
    // The digest of everything added, as `digest` gives it; empty when the hashing library
    // failed. Ends the digesting.
    std::string text();

private:
    struct Free {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> ctx_;
};

}  // namespace kerbwright::update
