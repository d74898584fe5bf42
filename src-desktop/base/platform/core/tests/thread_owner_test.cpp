/*
 * Checks that a ThreadOwner admits its creating thread and aborts when another thread enters.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/thread_owner.hpp"

namespace {

TEST(ThreadOwnerDeathTest, OnlyTheThreadThatMadeTheObjectGetsIn) {
#ifdef NDEBUG
  GTEST_SKIP() << "checked in debug builds only";
#else
  // The threadsafe style re-runs the test in a fresh process, as the statement starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const platform::ThreadOwner owner;
  owner.check("the cache store");
  EXPECT_DEATH(std::thread([&] { owner.check("the cache store"); }).join(),
               "the cache store used off the thread that owns it");
#endif
}

}  // namespace
