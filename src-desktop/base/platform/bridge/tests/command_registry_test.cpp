/*
 * Runs dispatch with a Responder that records into an Outcome, then checks what was answered and
 * how often. The handlers here answer or drop their Responder before dispatch returns, so an
 * Outcome can be read straight after it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/bridge/command_registry.hpp"

namespace {

// answers counts resolves and rejects together, so a call answered both ways would show 2.
struct Outcome {
  std::optional<nlohmann::json> value;
  std::optional<std::string> error;
  int answers = 0;
};

// Both callbacks keep a reference, so the Outcome must outlive the Responder.
platform::Responder capture(Outcome& outcome) {
  return platform::Responder(
      [&outcome](const nlohmann::json& v) {
        outcome.value = v;
        ++outcome.answers;
      },
      [&outcome](const std::string& e) {
        outcome.error = e;
        ++outcome.answers;
      });
}

TEST(CommandRegistry, DispatchesByNameAndRefusesUnknownOrDuplicateNames) {
  platform::CommandRegistry registry;
  ASSERT_TRUE(registry.add("echo", [](const nlohmann::json& args, platform::Responder r) { r.resolve(args); }).ok());
  // This second echo would not resolve; the first must stay bound, or the dispatch below would be
  // rejected instead of echoed.
  EXPECT_FALSE(registry.add("echo", [](const nlohmann::json&, platform::Responder) {}).ok());

  Outcome echoed;
  registry.dispatch("echo", {{"a", 1}}, capture(echoed));
  EXPECT_EQ(echoed.value, (nlohmann::json{{"a", 1}}));

  Outcome unknown;
  registry.dispatch("nope", nlohmann::json::object(), capture(unknown));
  EXPECT_EQ(unknown.error, "command nope not found");
}

TEST(CommandRegistry, EveryCallGetsExactlyOneAnswer) {
  platform::CommandRegistry registry;
  // The late reject is ignored, so the outcome keeps the value 1 and one answer.
  ASSERT_TRUE(registry.add("twice", [](const nlohmann::json&, platform::Responder r) {
    r.resolve(1);
    r.reject("late");
  }));
  // Both this handler and the throwing one leave the answer to the Responder's destructor.
  ASSERT_TRUE(registry.add("silent", [](const nlohmann::json&, platform::Responder) {}));
  ASSERT_TRUE(
      registry.add("throws", [](const nlohmann::json&, platform::Responder) { throw std::runtime_error("boom"); }));

  Outcome twice, silent, throws;
  registry.dispatch("twice", {}, capture(twice));
  registry.dispatch("silent", {}, capture(silent));
  registry.dispatch("throws", {}, capture(throws));
  EXPECT_EQ(twice.answers, 1);
  EXPECT_EQ(twice.value, nlohmann::json(1));
  EXPECT_EQ(silent.answers, 1);
  EXPECT_TRUE(silent.error.has_value());
  EXPECT_EQ(throws.answers, 1);
  EXPECT_TRUE(throws.error.has_value());
}

TEST(CommandRegistry, StringArguments) {
  EXPECT_EQ(platform::string_arg({{"level", "warn"}}, "level").value(), "warn");
  EXPECT_FALSE(platform::string_arg({{"level", 3}}, "level").ok());
  EXPECT_FALSE(platform::string_arg(nlohmann::json::object(), "level").ok());
  EXPECT_FALSE(platform::string_arg(nlohmann::json::array(), "level").ok());
}

}  // namespace
