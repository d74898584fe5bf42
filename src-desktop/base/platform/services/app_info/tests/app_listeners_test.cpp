/*
 * Checks that sources start and stop exactly at the edges of their listener counts. A recorder
 * stands in for the host: its callbacks append to one log, and the tests compare that log after
 * adding, removing, clearing and destroying listeners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/services/app_info/app_listeners.hpp"

namespace {

using platform::AppListeners;

struct Recorder {
  std::vector<std::string> log;
  // The callbacks hold a pointer to this recorder, so each test declares it before the listeners,
  // whose destructor may still call stop.
  AppListeners::Source source(const std::string& name) {
    return {[this, name] { log.push_back("start " + name); }, [this, name] { log.push_back("stop " + name); }};
  }
};

TEST(AppListeners, ASourceRunsFromTheFirstListenerToTheLastRemoval) {
  Recorder recorder;
  AppListeners listeners({{"focus", recorder.source("focus")}, {"theme", recorder.source("theme")}});
  auto first = listeners.add("focus");
  auto second = listeners.add("focus");
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_NE(first.value(), second.value());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"start focus"}));
  EXPECT_TRUE(listeners.listening("focus"));
  EXPECT_FALSE(listeners.listening("theme"));

  ASSERT_TRUE(listeners.remove(first.value()).ok());
  // One of two listeners is left: the count went from 2 to 1, so nothing was stopped.
  EXPECT_EQ(recorder.log.size(), 1U);
  ASSERT_TRUE(listeners.remove(second.value()).ok());
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"start focus", "stop focus"}));
  EXPECT_FALSE(listeners.listening("focus"));

  // Listening again starts the source again.
  ASSERT_TRUE(listeners.add("focus").ok());
  EXPECT_EQ(recorder.log.back(), "start focus");
}

TEST(AppListeners, UnknownEventsAndIdsAreClearErrors) {
  Recorder recorder;
  AppListeners listeners({{"focus", recorder.source("focus")}});
  auto unknown = listeners.add("back-button");
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "unknown application event: back-button");

  auto id = listeners.add("focus");
  ASSERT_TRUE(id.ok());
  ASSERT_TRUE(listeners.remove(id.value()).ok());
  auto twice = listeners.remove(id.value());
  ASSERT_FALSE(twice.ok());
  EXPECT_EQ(twice.error(), "no application listener " + std::to_string(id.value()));
  // The refused second removal returned before touching the count, so there is no second stop.
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"start focus", "stop focus"}));
}

TEST(AppListeners, ClearingStopsEverySourceOnceAndDestructionLeavesNoneRunning) {
  Recorder recorder;
  {
    AppListeners listeners({{"focus", recorder.source("focus")}, {"theme", recorder.source("theme")}});
    ASSERT_TRUE(listeners.add("focus").ok());
    ASSERT_TRUE(listeners.add("focus").ok());
    ASSERT_TRUE(listeners.add("theme").ok());
    listeners.clear();
    // Two focus listeners give one stop, and the stops follow the key order of the count map, not
    // the order of adding.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"start focus", "start theme", "stop focus", "stop theme"}));
    EXPECT_FALSE(listeners.listening("focus"));
    // Leaves one source running at the end of the scope, so the last stop can only come from the
    // destructor.
    ASSERT_TRUE(listeners.add("theme").ok());
  }
  EXPECT_EQ(recorder.log.back(), "stop theme");
}

}  // namespace
