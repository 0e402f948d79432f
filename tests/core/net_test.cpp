/*
 * Checks run from core/net, which executes a job on a different thread and hands back its return
 * value, including move-only results and void. Whatever the job throws is rethrown in the caller
 * with its type and message intact.
 */
#include "core/net.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/util/result.hpp"

namespace ac_core::net {
namespace {

TEST(WebRunner, job_runs_on_another_thread_and_its_result_comes_back) {
    std::vector<int> borrowed = {1, 2, 3};
    std::thread::id worker;
    // The job captures by reference, and the checks after run rely on run having waited for it,
    // since borrowed is changed in place.
    auto sum = run([&] {
        worker = std::this_thread::get_id();
        borrowed.push_back(4);
        int s = 0;
        for (int v : borrowed) s += v;
        return s;
    });
    EXPECT_EQ(sum, 10);
    EXPECT_EQ(borrowed.size(), 4u);
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_NE(worker, std::thread::id());
}

TEST(WebRunner, results_without_a_default_value_are_moved_back) {
    // Result<unique_ptr<int>> cannot be copied, so both the failure and the value must reach the
    // caller by move.
    auto failed = run([]() -> Result<std::unique_ptr<int>> { return fail("no route to host"); });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.message(), "no route to host");

    auto value = run([]() -> Result<std::unique_ptr<int>> { return std::make_unique<int>(7); });
    ASSERT_TRUE(value);
    EXPECT_EQ(**value, 7);

    bool ran = false;
    run([&] { ran = true; });
    EXPECT_TRUE(ran);
}

struct JobBroke : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(WebRunner, failure_escaping_the_job_continues_in_the_caller) {
    // The exception is caught as JobBroke itself, so the type the job threw is what reaches the
    // caller.
    EXPECT_THROW(run([]() -> int { throw JobBroke("worker failed"); }), JobBroke);
    try {
        run([] { throw JobBroke("worker failed"); });
        FAIL() << "nothing was rethrown";
    } catch (const JobBroke& e) {
        EXPECT_STREQ(e.what(), "worker failed");
    }
}

}  // namespace
}  // namespace ac_core::net
