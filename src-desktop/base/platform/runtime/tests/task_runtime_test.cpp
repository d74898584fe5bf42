/*
 * Checks that work handed to the blocking pool or a serial queue comes back to the main thread,
 * along with whatever the job captured. Each test queues jobs, turns the default main context
 * until flags set by the jobs show the end, then examines thread ids and captured stderr. A job
 * that throws, one that returns no continuation and one that continues go through the same
 * parameterised test.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/runtime/serial_queue.hpp"
#include "platform/runtime/task_runtime.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

// Stands for a responder or a scheme request: records the thread it ends on.
struct ThreadProbe {
  // Spelled out: clang has no parenthesised aggregate initialisation for make_shared yet.
  ThreadProbe(std::atomic<bool>* ended_flag, std::thread::id* ended_thread)
      : ended(ended_flag), ended_on(ended_thread) {}
  // A copy would run the destructor as well and report an end while the original is still held.
  ThreadProbe(const ThreadProbe&) = delete;
  ThreadProbe& operator=(const ThreadProbe&) = delete;
  std::atomic<bool>* ended;
  std::thread::id* ended_on;
  ~ThreadProbe() {
    *ended_on = std::this_thread::get_id();
    // Stored after the thread id, so a reader that sees the flag set can safely read the plain
    // `ended_on`.
    ended->store(true);
  }
};

using platform::test_support::iterate_until;

struct Case {
  const char* name;
  bool throws;
  bool continues;
};

class MainContextHandOff : public ::testing::TestWithParam<Case> {};

TEST_P(MainContextHandOff, WhatAJobHoldsEndsOnTheMainThread) {
  const Case c = GetParam();
  const auto main_thread = std::this_thread::get_id();
  std::atomic<bool> ended{false};
  std::thread::id ended_on;
  std::atomic<bool> continued{false};
  std::thread::id continued_on;
  auto probe = std::make_shared<ThreadProbe>(&ended, &ended_on);

  // Capture starts before the job is queued, because the worker may log the exception straight
  // away.
  testing::internal::CaptureStderr();
  platform::spawn_blocking([probe, c, &continued, &continued_on]() mutable -> platform::MainContinuation {
    if (c.throws) throw std::runtime_error("disk vanished");
    if (!c.continues) return nullptr;
    return [&continued, &continued_on] {
      continued_on = std::this_thread::get_id();
      continued = true;
    };
  });
  probe.reset();  // the job now holds the last reference
  // Only the case that continues has to wait for both flags. The other two finish when the probe
  // ends, which also happens after a throw.
  const bool finished = iterate_until([&] { return ended.load() && (continued.load() || !c.continues || c.throws); });
  const std::string log = testing::internal::GetCapturedStderr();

  ASSERT_TRUE(finished);
  EXPECT_EQ(ended_on, main_thread);
  if (c.continues && !c.throws) {
    EXPECT_EQ(continued_on, main_thread);
  }
  if (c.throws) {
    EXPECT_FALSE(continued.load());
    // The worker logs before it hands the captures back, so the message is already there once the
    // probe has ended.
    EXPECT_NE(log.find("disk vanished"), std::string::npos) << log;
  }
}

// Case names become the test name suffix, so they must be unique and made of characters googletest
// accepts.
INSTANTIATE_TEST_SUITE_P(Jobs, MainContextHandOff,
                         ::testing::Values(Case{"Throws", true, false}, Case{"NoContinuation", false, false},
                                           Case{"Continues", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainContextHandOff, AThrowingContinuationIsLoggedAndLaterJobsStillRun) {
  platform::SerialQueue queue;
  std::atomic<int> ran{0};
  testing::internal::CaptureStderr();
  queue.push([]() -> platform::MainContinuation { return [] { throw std::logic_error("bad answer"); }; });
  // Queued second on a one-thread queue, so its continuation runs after the throwing one; once
  // `ran` is 1, "bad answer" has been logged.
  queue.push([&ran]() -> platform::MainContinuation { return [&ran] { ran = 1; }; });
  ASSERT_TRUE(iterate_until([&] { return ran.load() == 1; }));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("bad answer"), std::string::npos);
}

}  // namespace
