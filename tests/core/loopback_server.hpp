/*
 * Runs a minimal HTTP/1.1 server on a kernel-chosen loopback port in a background thread, so
 * client tests can send real requests and script every answer. The constructor binds and starts
 * the worker, whose serve loop accepts until the destructor sets stop_ and gives each connection
 * its own thread. That thread reads one request, records it, asks the handler for an HttpReply,
 * writes it and closes the socket. Tests build addresses with url() and read the recorded requests
 * through requests(), which copies them under the mutex.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 with an ephemeral port, for tests of the web client.
// Each request is answered by the handler and its connection closed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kw_test {

struct HttpRequest {
    std::string method, target, head, body;

    // The value of a header (name matched without regard to case), or empty.
    std::string header(std::string_view name) const {
        // Scanning starts at the first "\r\n", so the request line is never taken as a header;
        // each pass moves past one line break and looks for a colon before the next one, skipping
        // lines that have none. The last header line also ends in "\r\n" because read_request
        // keeps those two bytes in head.
        std::size_t at = 0;
        while ((at = head.find("\r\n", at)) != std::string::npos) {
            at += 2;
            auto colon = head.find(':', at);
            auto end = head.find("\r\n", at);
            if (colon == std::string::npos || colon > end) continue;
            std::string key = head.substr(at, colon - at);
            if (key.size() == name.size() &&
                std::equal(key.begin(), key.end(), name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                // Only leading spaces are dropped: "Content-Length:  12" gives "12", while
                // trailing spaces would stay.
                auto value = head.substr(colon + 1, end - colon - 1);
                auto first = value.find_first_not_of(' ');
                return first == std::string::npos ? std::string() : value.substr(first);
            }
        }
        return {};
    }
};

struct HttpReply {
    int status = 200;
    std::string body;
    std::string extra_headers;  // whole lines, each ending in "\r\n"
    std::chrono::milliseconds delay{0};
    // Close the connection without a word.
    bool hang_up = false;
    // The Content-Length announced, when not the body's own (a body cut short).
    std::optional<std::size_t> content_length;
};

class LoopbackServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the kernel for a free ephemeral port; getsockname below reads back the one
        // chosen, which port_ and url() then use.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("loopback server could not listen");
        port_ = ntohs(addr.sin_port);
        // The worker starts last, after port_ is set, because it reaches members through this;
        // anything serve throws is printed rather than ending the process.
        worker_ = std::thread([this] {
            try {
                serve();
            } catch (const std::exception& e) {
                std::cerr << "loopback server: " << e.what() << '\n';
            }
        });
    }
    ~LoopbackServer() {
        // Setting stop_ makes each wait_readable loop, in the worker and in the connection
        // threads, return false within one 20 ms poll, so join returns once open connections
        // finish. The listener is closed only after that, when no thread still polls it.
        stop_ = true;
        worker_.join();
        ::close(listener_);
    }

    std::string url(std::string_view target = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
    }
    // Returns a copy, so callers can inspect it while connection threads keep appending.
    std::vector<HttpRequest> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    // A loopback port that nothing listens on, so connecting to it is refused.
    static std::uint16_t closed_port() {
        // Binding to port 0 makes the kernel hand out a free port, and closing the socket right
        // after leaves that port with nothing listening on it.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

private:
    // Polls in 20 ms slices so a stop request is noticed promptly; returns true as soon as fd is
    // readable (for the listener, a pending connection) and false only once stop_ is set.
    bool wait_readable(int fd) {
        pollfd p{fd, POLLIN, 0};
        while (!stop_)
            if (::poll(&p, 1, 20) > 0) return true;
        return false;
    }

    // Reads until the blank line that ends the head, then until the body holds as many bytes as
    // Content-Length names; returns false if the peer closes, recv fails or the server stops
    // first.
    bool read_request(int fd, HttpRequest& req) {
        std::string data;
        char buf[4096];
        std::size_t head_end;
        while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
            if (!wait_readable(fd)) return false;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            data.append(buf, std::size_t(n));
        }
        // head keeps the "\r\n" of the last header line (head_end + 2), which header() needs to
        // find that line's end; the body starts after all four bytes.
        req.head = data.substr(0, head_end + 2);
        auto sp1 = req.head.find(' '), sp2 = req.head.find(' ', sp1 + 1);
        req.method = req.head.substr(0, sp1);
        req.target = req.head.substr(sp1 + 1, sp2 - sp1 - 1);
        std::string length = req.header("Content-Length");
        // A non-numeric Content-Length makes stoul throw, which the connection thread catches and
        // prints, so that request is neither recorded nor answered.
        std::size_t want = length.empty() ? 0 : std::stoul(length);
        req.body = data.substr(head_end + 4);
        while (req.body.size() < want) {
            if (!wait_readable(fd)) return false;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return false;
            req.body.append(buf, std::size_t(n));
        }
        return true;
    }

    void answer(int fd, const HttpReply& reply) {
        // The delay is slept in 10 ms steps so that stopping the server cuts it short; a 35 ms
        // delay sleeps at 0, 10, 20 and 30, about 40 ms in all.
        for (auto waited = std::chrono::milliseconds(0); waited < reply.delay && !stop_;
             waited += std::chrono::milliseconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Returning without writing leaves serve_one to close the socket, which the client sees as
        // a connection closed with no reply.
        if (stop_ || reply.hang_up) return;
        // The reason phrase is always "Status". When content_length is set it is announced instead
        // of the body's size, so a test can promise more bytes than it sends.
        std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Status\r\n" +
                          "Content-Length: " +
                          std::to_string(reply.content_length.value_or(reply.body.size())) + "\r\n" +
                          reply.extra_headers + "Connection: close\r\n\r\n" + reply.body;
        for (std::size_t sent = 0; sent < out.size();) {
            // MSG_NOSIGNAL stops a client that has already closed from raising SIGPIPE in the test
            // process; a failed send just ends the answer.
            ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += std::size_t(n);
        }
    }

    // The request is recorded before the handler runs, so requests() already shows it while a
    // delayed reply is still pending.
    void serve_one(int fd) {
        HttpRequest req;
        if (read_request(fd, req)) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(req);
            }
            // handler_ runs on connection threads, possibly several at once.
            answer(fd, handler_(req));
        }
        ::close(fd);
    }

    // Each connection on a thread of its own, so a slow answer holds up no other request.
    void serve() {
        // Connection threads are kept here and joined only after the accept loop ends on stop.
        std::vector<std::thread> connections;
        while (wait_readable(listener_)) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept is simply retried at the next readable poll.
            if (fd < 0) continue;
            connections.emplace_back([this, fd] {
                try {
                    serve_one(fd);
                } catch (const std::exception& e) {
                    std::cerr << "loopback server connection: " << e.what() << '\n';
                }
            });
        }
        for (auto& t : connections) t.join();
    }

    Handler handler_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    // Read without the mutex by the worker and by every connection thread, hence atomic.
    std::atomic<bool> stop_{false};
    // Mutable so the const requests() can lock it; it guards requests_ only.
    mutable std::mutex mutex_;
    std::vector<HttpRequest> requests_;
    std::thread worker_;
};

}  // namespace kw_test
