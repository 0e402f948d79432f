/*
 * Runs a callable on a fresh thread, waits for it to finish, and rethrows in the caller any
 * exception it threw.
 */
#include "core/net.hpp"

#include <thread>

namespace ac_core::net::detail {

void run_on_worker(const std::function<void()>& body) {
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace ac_core::net::detail
