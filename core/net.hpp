#pragma once
// Every web request is a job: a function that builds its own blocking HTTP client, sends one
// request and returns a value or an error sentence. `run` gives the job a thread of its own for
// the length of the call, so a caller's stack and signal setup never meet the HTTP library.
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace ac_core::net {

namespace detail {
// Runs `body` on a new thread and joins it; a failure that escaped `body` is thrown again here.
void run_on_worker(const std::function<void()>& body);
}  // namespace detail

// Runs `job` on a second thread, waits for it and returns its result unchanged. The job may
// borrow the caller's values; an exception escaping it is rethrown in the caller.
template <class Job>
std::invoke_result_t<Job&> run(Job&& job) {
    using R = std::invoke_result_t<Job&>;
    if constexpr (std::is_void_v<R>) {
        detail::run_on_worker([&] { job(); });
    } else {
        std::optional<R> result;
        detail::run_on_worker([&] { result.emplace(job()); });
        return std::move(*result);
    }
}

}  // namespace ac_core::net
