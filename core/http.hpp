#pragma once
// A small blocking HTTP client for the web jobs (run them through net::run). TLS peers and host
// names are always verified; only http and https are spoken, and a redirect from https never
// drops to plain http. Every failure is one plain sentence.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/util/result.hpp"

namespace ac_core::http {

struct Options {
    // The whole request, from connecting to the last byte of the answer.
    std::chrono::milliseconds timeout{30'000};
    // Sent as User-Agent when not empty.
    std::string user_agent;
    bool follow_redirects = true;
    // A longer answer is refused rather than held in memory.
    std::size_t max_body_bytes = std::size_t{256} << 20;
};

struct Response {
    long status = 0;
    std::string body;
    std::string content_type;

    bool success() const { return status >= 200 && status <= 299; }
};

class Client {
public:
    // Fails only when the HTTP library cannot start a session.
    static Result<Client> create(Options options = {});

    Client(Client&&) noexcept;
    Client& operator=(Client&&) noexcept;
    ~Client();

    // Any status the server answers with is a Response; only a request that gets no answer is an
    // error. `headers` are whole header lines such as "Accept: application/json".
    Result<Response> get(std::string_view url, std::span<const std::string> headers = {});
    Result<Response> post(std::string_view url, std::string_view body,
                          std::string_view content_type, std::span<const std::string> headers = {});

    // Receives a streamed body piece by piece; returning false stops the transfer.
    using Chunk = std::function<bool(std::string_view piece)>;
    // A GET whose body, when the status is 2xx, goes to `chunk` instead of Response::body (no
    // size limit applies then; the body of any other answer is kept as usual). When
    // the call fails, `answered` (if given) holds the status of an answer that had begun, else 0,
    // so a body cut short can be told from no answer at all.
    Result<Response> get_streamed(std::string_view url, const Chunk& chunk, long* answered = nullptr,
                                  std::span<const std::string> headers = {});

private:
    struct Session;
    explicit Client(std::unique_ptr<Session> session);
    Result<Response> perform(std::string_view url, const std::string* body,
                             std::string_view content_type, std::span<const std::string> headers,
                             const Chunk* chunk = nullptr, long* answered = nullptr);

    std::unique_ptr<Session> session_;
};

// A response whose status is not 2xx as one sentence naming the status and the address.
Result<Response> require_success(Result<Response> response, std::string_view url);

}  // namespace ac_core::http
