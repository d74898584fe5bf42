/*
 * Exercises the listener list of HostEvents through its public calls: listening with or without a
 * window label, delivering to one target or to all, and removing by id. The return value of
 * `deliver` is checked along with the calls made, since it counts the listeners that were called.
 * The later tests cover listeners that change the list or throw during a delivery.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/app/host_events.hpp"

namespace {

using platform::HostEvents;
using Json = nlohmann::json;

TEST(HostEvents, TargetsPickTheListenersOfOneWindowOrOfAnyWindow) {
  HostEvents events;
  std::vector<std::string> calls;
  // A listener registered without a label hears the event whatever window it targets.
  events.listen("caixa:venda", [&](const Json&) { calls.push_back("any"); });
  events.listen(
      "caixa:venda", [&](const Json&) { calls.push_back("main"); }, "main");
  events.listen(
      "caixa:venda", [&](const Json&) { calls.push_back("other"); }, "other");
  events.listen("caixa:gaveta", [&](const Json&) { calls.push_back("gaveta"); });

  struct Case {
    std::optional<std::string> target;
    std::vector<std::string> called;
  };
  // With no target all three listeners run in registration order; with "main" the one labelled
  // "other" is skipped, and an unknown label reaches just the unlabelled one.
  const std::vector<Case> cases = {
      {std::nullopt, {"any", "main", "other"}},
      {"main", {"any", "main"}},
      {"nowhere", {"any"}},
  };
  for (const auto& c : cases) {
    calls.clear();
    EXPECT_EQ(events.deliver("caixa:venda", c.target, Json(1)), c.called.size());
    EXPECT_EQ(calls, c.called) << c.target.value_or("(every window)");
  }
  EXPECT_EQ(events.deliver("caixa:troco", std::nullopt, nullptr), 0U);
  EXPECT_FALSE(events.has_listener("caixa:troco", std::nullopt));
  // True although no listener carries this label, because the unlabelled one would be called.
  EXPECT_TRUE(events.has_listener("caixa:venda", "nowhere"));
}

TEST(HostEvents, PayloadArrivesAndUnlistenStopsDelivery) {
  HostEvents events;
  Json received;
  const auto id = events.listen("caixa:venda", [&](const Json& payload) { received = payload; });
  events.deliver("caixa:venda", std::nullopt, Json{{"total", 12.5}});
  EXPECT_EQ(received, (Json{{"total", 12.5}}));
  events.unlisten(id);
  // Reset to null so that a call after `unlisten` would show as the payload 2.
  received = nullptr;
  EXPECT_EQ(events.deliver("caixa:venda", std::nullopt, Json(2)), 0U);
  EXPECT_TRUE(received.is_null());
}

TEST(HostEvents, ListenersMayChangeTheListWhileBeingCalled) {
  HostEvents events;
  int once_calls = 0;
  int second_calls = 0;
  int added_calls = 0;
  // Both ids are declared ahead of the lambdas, which capture them by reference and read them
  // during delivery, after `listen` has filled them in.
  HostEvents::ListenerId second = 0;
  HostEvents::ListenerId once = 0;
  once = events.listen("x", [&](const Json&) {
    ++once_calls;
    events.unlisten(once);
    events.unlisten(second);
    events.listen("x", [&](const Json&) { ++added_calls; });
  });
  second = events.listen("x", [&](const Json&) { ++second_calls; });

  // One call is counted: the first listener removes itself and the second before the second's turn
  // comes.
  EXPECT_EQ(events.deliver("x", std::nullopt, nullptr), 1U);
  EXPECT_EQ(once_calls, 1);
  EXPECT_EQ(second_calls, 0);  // removed by an earlier listener of the same delivery
  EXPECT_EQ(added_calls, 0);   // added during the delivery: from the next one on
  // Again one call, this time of the listener added during the first delivery; the two original
  // ones are gone.
  EXPECT_EQ(events.deliver("x", std::nullopt, nullptr), 1U);
  EXPECT_EQ(once_calls, 1);
  EXPECT_EQ(added_calls, 1);
}

TEST(HostEvents, AThrowingListenerDoesNotStopTheOthers) {
  HostEvents events;
  bool later_called = false;
  events.listen("x", [](const Json&) { throw std::runtime_error("boom"); });
  events.listen("x", [&](const Json&) { later_called = true; });
  // The listener that throws is counted as called too, hence 2.
  EXPECT_EQ(events.deliver("x", std::nullopt, nullptr), 2U);
  EXPECT_TRUE(later_called);
}

}  // namespace
