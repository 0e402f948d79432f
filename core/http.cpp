/*
 * Wraps one reused libcurl easy handle: create starts the library once per process and opens the
 * handle, and get, post and get_streamed all go through perform, which resets the handle, sets
 * every option afresh, runs the transfer and returns a Response or one sentence. Body bytes reach
 * write_body through a Sink on perform's stack. They are either appended to Response::body under
 * the byte cap or handed to the caller's Chunk for a 2xx streamed answer. Calls on one Client
 * share that handle, so they run one at a time.
 */
#include "core/http.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>

namespace ac_core::http {

namespace {

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// State for write_body, passed through CURLOPT_WRITEDATA; chunk is null unless the request
// streams, and overflow records that the byte cap, not a network fault, stopped the transfer.
struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
    const Client::Chunk* chunk = nullptr;
    CURL* handle = nullptr;
};

// A streamed request hands on only the body of a successful answer; any other is kept as usual.
bool streams(const Sink& sink) {
    if (!sink.chunk) return false;
    long status = 0;
    curl_easy_getinfo(sink.handle, CURLINFO_RESPONSE_CODE, &status);
    return status >= 200 && status <= 299;
}

// Returning fewer bytes than were given makes libcurl abort with a write error, which is how both
// a Chunk returning false and the cap stop a transfer. Example: limit 100 and a body of 90 bytes,
// then a 20-byte piece gives 110 > 100, so overflow is set and 0 returned.
std::size_t write_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    std::size_t bytes = size * count;
    if (streams(*sink)) return (*sink->chunk)(std::string_view(data, bytes)) ? bytes : 0;
    if (sink->body->size() + bytes > sink->limit) {
        sink->overflow = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

// curl_global_init must run once before any handle; call_once ensures that across threads, and the
// kept result makes a failed start fail every later create.
bool global_init() {
    static std::once_flag once;
    static CURLcode rc = CURLE_OK;
    std::call_once(once, [] { rc = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return rc == CURLE_OK;
}

// The cap is tested first, since its abort otherwise reads as a write error. A timeout names the
// configured limit (1500 ms gives "1.5 s"). Otherwise libcurl's detail or generic text is used,
// trimmed of trailing newlines and full stops so the sentence ends with exactly one.
std::string failure_sentence(CURLcode rc, const char* detail, std::string_view url,
                             const Options& options, const Sink& sink) {
    if (sink.overflow)
        return fmt::format("The answer from {} is larger than {} bytes.", url, sink.limit);
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return fmt::format("The request to {} timed out after {:g} s.", url,
                           static_cast<double>(options.timeout.count()) / 1000.0);
    std::string_view why = detail && *detail ? detail : curl_easy_strerror(rc);
    while (!why.empty() && (why.back() == '\n' || why.back() == '.')) why.remove_suffix(1);
    return fmt::format("The request to {} failed: {}.", url, why);
}

}  // namespace

struct Client::Session {
    CURL* handle = nullptr;
    Options options;
    ~Session() {
        if (handle) curl_easy_cleanup(handle);
    }
};

Client::Client(std::unique_ptr<Session> session) : session_(std::move(session)) {}
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;
Client::~Client() = default;

Result<Client> Client::create(Options options) {
    if (!global_init()) return fail("The HTTP library could not be started.");
    auto session = std::make_unique<Session>();
    session->handle = curl_easy_init();
    if (!session->handle) return fail("The HTTP library could not start a session.");
    session->options = std::move(options);
    return Client(std::move(session));
}

Result<Response> Client::get(std::string_view url, std::span<const std::string> headers) {
    return perform(url, nullptr, {}, headers);
}

Result<Response> Client::post(std::string_view url, std::string_view body,
                              std::string_view content_type, std::span<const std::string> headers) {
    // POSTFIELDS keeps only a pointer, so the body is held in a string that lives until perform,
    // and with it the transfer, is done.
    const std::string copy(body);
    return perform(url, &copy, content_type, headers);
}

Result<Response> Client::get_streamed(std::string_view url, const Chunk& chunk, long* answered,
                                      std::span<const std::string> headers) {
    return perform(url, nullptr, {}, headers, &chunk, answered);
}

Result<Response> Client::perform(std::string_view url, const std::string* body,
                                 std::string_view content_type,
                                 std::span<const std::string> headers, const Chunk* chunk,
                                 long* answered) {
    if (answered) *answered = 0;
    CURL* h = session_->handle;
    const Options& options = session_->options;
    // The handle is reused, so reset drops the previous call's options and every option below is
    // set again on each call.
    curl_easy_reset(h);

    const std::string address(url);
    Response response;
    Sink sink{&response.body, options.max_body_bytes, false, chunk, h};
    char detail[CURL_ERROR_SIZE] = {};

    Slist list;
    // curl_slist_append returns the head, the same node once the list is non-empty; releasing
    // first keeps reset from freeing the list the new head still holds. On failure it returns null
    // and the old list stays owned, freed when perform returns.
    auto add_header = [&](const std::string& line) {
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (grown) {
            (void)list.release();
            list.reset(grown);
        }
        return grown != nullptr;
    };
    bool headers_ok = true;
    for (const auto& line : headers) headers_ok &= add_header(line);
    if (body) {
        headers_ok &= add_header("Content-Type: " + std::string(content_type));
        headers_ok &= add_header("Expect:");  // no wait for "100 Continue" before the body
    }
    if (!headers_ok) return fail("The request headers could not be built.");

    // An https address may be redirected only to https; a plain http address may go to either.
    const bool secure = url.starts_with("https://");
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, options.follow_redirects ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
    // An empty string offers every encoding libcurl supports and decodes the answer before
    // write_body sees it.
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, write_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
    if (!options.user_agent.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, options.user_agent.c_str());
    if (list) curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
    if (body) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
    }

    CURLcode rc = curl_easy_perform(h);
    // The handle keeps pointers to this call's buffers; drop them before they go away.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    if (rc != CURLE_OK) {
        if (answered) curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, answered);
        return fail(failure_sentence(rc, detail, url, options, sink));
    }

    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
    const char* type = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        response.content_type = type;
    return response;
}

// A failed request passes through unchanged; a 404 answer becomes "The server answered <url> with
// HTTP status 404."
Result<Response> require_success(Result<Response> response, std::string_view url) {
    if (response && !response->success())
        return fail(fmt::format("The server answered {} with HTTP status {}.", url,
                                response->status));
    return response;
}

}  // namespace ac_core::http
