/*
 * Checks the HTTP client against a loopback server that answers by request target: status, body
 * and type of good answers, the headers sent, POST bodies, redirects, and error statuses that
 * require_success turns into failures. It also checks one-sentence failures for refused, slow,
 * oversized and unsupported requests, a job run through net::run, refusal of a self-signed TLS
 * certificate, and streamed downloads. The options and client helpers build a client or throw, so
 * a setup failure stops the test at once. SelfSignedServer runs the openssl tool as child
 * processes and stops it in its destructor.
 */
#include "core/http.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "core/net.hpp"
#include "loopback_server.hpp"
#include "scratch_dir.hpp"

extern char** environ;

namespace ac_core::http {
namespace {

using kw_test::HttpReply;
using kw_test::HttpRequest;
using kw_test::LoopbackServer;
using namespace std::chrono_literals;

// max_body_bytes defaults to the value Options itself uses, so only a test that passes a limit
// changes it.
Options options(std::chrono::milliseconds timeout, std::string user_agent = {},
                std::size_t max_body_bytes = Options{}.max_body_bytes) {
    Options o;
    o.timeout = timeout;
    o.user_agent = std::move(user_agent);
    o.max_body_bytes = max_body_bytes;
    return o;
}

Client client(Options options) {
    // Creation can fail; throwing turns that into a test error instead of going on without a
    // client.
    auto c = Client::create(std::move(options));
    if (!c) throw std::runtime_error(c.message());
    return std::move(c).value();
}

// Each target drives one path: a typed answer, a redirect, a server error, a 100-byte body for the
// size limit, a reply delayed by 3 s for the timeout, and an echo of the request body. Any other
// target gets 404.
HttpReply by_target(const HttpRequest& req) {
    if (req.target == "/hello")
        return {200, "hello", "Content-Type: text/plain; charset=utf-8\r\n"};
    if (req.target == "/moved") return {302, "", "Location: /hello\r\n"};
    if (req.target == "/broken") return {500, "server fault", ""};
    if (req.target == "/big") return {200, std::string(100, 'x'), ""};
    if (req.target == "/slow") return {200, "late", "", 3s};
    if (req.target == "/echo") return {201, req.body, ""};
    return {404, "not here", ""};
}

class HttpClient : public ::testing::Test {
protected:
    // Each test gets a fresh server, so requests() holds only that test's requests.
    LoopbackServer server_{by_target};
};

TEST_F(HttpClient, good_answer_brings_status_body_and_type) {
    auto c = client(options(5s, "Kerbwright/0.5.2"));
    auto r = c.get(server_.url("/hello"), std::vector<std::string>{"Accept: text/plain"});
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(r->success());
    EXPECT_EQ(r->body, "hello");
    EXPECT_EQ(r->content_type, "text/plain; charset=utf-8");
    auto seen = server_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].header("User-Agent"), "Kerbwright/0.5.2");
    EXPECT_EQ(seen[0].header("Accept"), "text/plain");
}

TEST_F(HttpClient, post_sends_its_body_and_type) {
    auto c = client(options(5s));
    auto r = c.post(server_.url("/echo"), "{\"a\":1}", "application/json");
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r->status, 201);
    EXPECT_EQ(r->body, "{\"a\":1}");
    auto seen = server_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
    // With no user agent set, the server sees an empty User-Agent value.
    EXPECT_EQ(seen[0].header("User-Agent"), "");
}

TEST_F(HttpClient, error_statuses_are_answers_that_require_success_words) {
    auto c = client(options(5s));
    // Error statuses still come back as a successful Result with the status filled in. Only
    // require_success turns them into a failure whose message names the URL and the status.
    const std::pair<std::string_view, long> cases[] = {{"/broken", 500}, {"/nothing", 404}};
    for (auto [target, status] : cases) {
        const std::string url = server_.url(target);
        auto r = c.get(url);
        ASSERT_TRUE(r) << r.message();
        EXPECT_EQ(r->status, status);
        EXPECT_FALSE(r->success());
        auto checked = require_success(std::move(r), url);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.message(),
                  "The server answered " + url + " with HTTP status " + std::to_string(status) + ".");
    }
    auto fine = require_success(c.get(server_.url("/hello")), server_.url("/hello"));
    EXPECT_TRUE(fine);
}

TEST_F(HttpClient, redirects_are_followed) {
    auto r = client(options(5s)).get(server_.url("/moved"));
    ASSERT_TRUE(r) << r.message();
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "hello");
}

TEST_F(HttpClient, requests_without_an_answer_fail_with_one_sentence) {
    // The client has a 300 ms timeout and a 10-byte body limit. The 3 s reply therefore times out
    // and is reported as 0.3 s, and the 100-byte body goes over the limit.
    auto c = client(options(300ms, "", 10));
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(LoopbackServer::closed_port()) + "/";
    struct Case {
        std::string url, starts;
    };
    const Case cases[] = {
        {refused, "The request to " + refused + " failed: "},
        {server_.url("/slow"), "The request to " + server_.url("/slow") + " timed out after 0.3 s."},
        {server_.url("/big"), "The answer from " + server_.url("/big") + " is larger than 10 bytes."},
        {"file:///etc/hostname", "The request to file:///etc/hostname failed: "},
    };
    // Each failure must be one sentence: it starts as expected, ends with a full stop and has no
    // line break. It must also arrive within 2 s, which shows the timeout really cuts the slow
    // reply short.
    for (const auto& c2 : cases) {
        auto began = std::chrono::steady_clock::now();
        auto r = c.get(c2.url);
        ASSERT_FALSE(r) << c2.url;
        EXPECT_TRUE(r.message().starts_with(c2.starts)) << r.message();
        EXPECT_TRUE(r.message().ends_with(".")) << r.message();
        EXPECT_EQ(r.message().find('\n'), std::string::npos) << r.message();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 2s) << c2.url;
    }
}

TEST_F(HttpClient, jobs_run_through_the_web_runner) {
    // net::run runs the job and hands back its Result, and the client is created inside the job.
    auto result = net::run([&]() -> Result<std::string> {
        auto c = Client::create(options(5s));
        if (!c) return c.error();
        auto r = require_success(c->get(server_.url("/hello")), server_.url("/hello"));
        if (!r) return r.error();
        return std::move(r->body);
    });
    ASSERT_TRUE(result) << result.message();
    EXPECT_EQ(*result, "hello");
}

// A TLS server with a self-signed certificate on a loopback port, run by the openssl tool.
class SelfSignedServer {
public:
    // The port comes from closed_port, so nothing is listening on it when s_server starts. If the
    // certificate cannot be made, pid_ stays -1 and started() reports false.
    SelfSignedServer() : port_(LoopbackServer::closed_port()) {
        const std::string key = (dir_.path() / "key.pem").string(),
                          cert = (dir_.path() / "cert.pem").string();
        // Makes a throwaway key and a self-signed certificate, valid for one day, with the
        // loopback address as its name.
        if (spawn_and_wait({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days",
                            "1", "-subj", "/CN=127.0.0.1", "-keyout", key, "-out", cert}) != 0)
            return;
        pid_ = spawn({"openssl", "s_server", "-quiet", "-www", "-accept",
                      "127.0.0.1:" + std::to_string(port_), "-cert", cert, "-key", key});
    }
    // Only a started server is signalled, and it is then waited for so no child process is left
    // behind.
    ~SelfSignedServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ > 0; }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    // argv points into args, which lives until posix_spawnp returns. Standard output and error go
    // to /dev/null so the tool's output stays out of the test log. A failed start gives -1.
    static pid_t spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&quiet);
        return pid;
    }
    // Returns the child's exit code, or -1 if it did not start, could not be waited for, or did
    // not exit normally.
    static int spawn_and_wait(std::vector<std::string> args) {
        pid_t pid = spawn(std::move(args));
        int status = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    kw_test::ScratchDir dir_;
    std::uint16_t port_;
    pid_t pid_ = -1;
};

TEST(HttpTls, a_certificate_nobody_vouches_for_is_refused) {
    SelfSignedServer server;
    if (!server.started()) GTEST_SKIP() << "the openssl tool is not available";
    auto c = client(options(5s));
    // The server needs a moment to listen; until then the connection is refused.
    Result<Response> r = fail("not tried");
    // Makes up to 100 tries, 50 ms apart, so about 5 s in all. The loop stops on success or on a
    // certificate error, the one failure this test is after.
    for (int attempt = 0; attempt < 100; ++attempt) {
        r = c.get(server.url());
        if (r || r.message().find("certificate") != std::string::npos) break;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(r) << "a self-signed certificate was accepted";
    EXPECT_NE(r.message().find("certificate"), std::string::npos) << r.message();
}

TEST(HttpStreamed, a_successful_body_goes_to_the_receiver_and_any_other_is_kept) {
    const std::string big(300'000, 'b');
    HttpReply cut{200, "abc"};
    cut.content_length = 10;
    // ok is the expected Result state, and streamed is what the receiver got. kept is the body
    // left in the response, and answered is the status reported through the pointer on failure.
    const struct {
        HttpReply reply;
        bool ok;
        std::string streamed, kept;
        long answered;
    } cases[] = {
        {{200, big}, true, big, "", 0},
        {{404, "no such file"}, true, "", "no such file", 0},
        {cut, false, "abc", "", 200},
    };
    for (const auto& c : cases) {
        LoopbackServer server([&](const HttpRequest&) { return c.reply; });
        auto http = client(options(2000ms));
        std::string streamed;
        long answered = -1;
        auto r = http.get_streamed(server.url("/x"), [&](std::string_view piece) {
            streamed += piece;
            return true;
        }, &answered);
        ASSERT_EQ(r.ok(), c.ok) << c.reply.status;
        EXPECT_EQ(streamed, c.streamed);
        if (r) EXPECT_EQ(r->body, c.kept);
        if (!r) EXPECT_EQ(answered, c.answered);
    }
}

TEST(HttpStreamed, a_receiver_that_says_stop_ends_the_transfer) {
    LoopbackServer server([](const HttpRequest&) { return HttpReply{200, std::string(300'000, 'b')}; });
    auto http = client(options(2000ms));
    std::size_t got = 0;
    auto r = http.get_streamed(server.url("/x"), [&](std::string_view piece) {
        got += piece.size();
        // Returning false on the first piece must end the transfer; receiving fewer than 300 000
        // bytes shows the rest was never read.
        return false;
    });
    EXPECT_FALSE(r);
    EXPECT_LT(got, 300'000u);
}

}  // namespace
}  // namespace ac_core::http
