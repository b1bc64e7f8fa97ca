// SPDX-License-Identifier: MIT
// The main of every test program: GoogleTest's, with a limit on each test of its own, so that a
// test that hangs (a terminal that waits for a key, a lock that is never released) ends the
// program with its name instead of waiting forever when it runs outside CTest, whose timeout
// then does not apply. KESTRUNE_TEST_TIMEOUT sets the limit in seconds (60, as CTest's).
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// The test that runs now and when it must end. Never destroyed: the watching thread may still
// wait on it while the program's statics go.
struct Watch {
    std::mutex lock;
    std::condition_variable changed;
    std::string test;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
};

class Watchdog final : public testing::EmptyTestEventListener {
public:
    explicit Watchdog(std::chrono::seconds limit) : limit_(limit), watch_(new Watch) {
        std::thread([watch = watch_, limit] { keep_watch(*watch, limit); }).detach();
    }

    void OnTestStart(const testing::TestInfo& test) override {
        const std::lock_guard<std::mutex> held(watch_->lock);
        watch_->test = std::string(test.test_suite_name()) + "." + test.name();
        watch_->deadline = std::chrono::steady_clock::now() + limit_;
        watch_->changed.notify_one();
    }
    void OnTestEnd(const testing::TestInfo& /*test*/) override {
        const std::lock_guard<std::mutex> held(watch_->lock);
        watch_->deadline = std::chrono::steady_clock::time_point::max();
        watch_->changed.notify_one();
    }

private:
    static void keep_watch(Watch& watch, std::chrono::seconds limit) {
        std::unique_lock<std::mutex> held(watch.lock);
        for (;;) {
            if (watch.deadline == std::chrono::steady_clock::time_point::max()) {
                watch.changed.wait(held);
            } else if (watch.changed.wait_until(held, watch.deadline) == std::cv_status::timeout &&
                       std::chrono::steady_clock::now() >= watch.deadline) {
                std::fprintf(stderr, "%s did not end within %lld seconds: the test program stops\n", watch.test.c_str(),
                             static_cast<long long>(limit.count()));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    }

    std::chrono::seconds limit_;
    Watch* watch_;
};

std::chrono::seconds limit_from_environment() {
    const char* text = std::getenv("KESTRUNE_TEST_TIMEOUT");
    const long seconds = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog(limit_from_environment()));
    return RUN_ALL_TESTS();
}
