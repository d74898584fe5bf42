/*
 * Runs the same work through a queued and a blocking command handler and compares what comes back.
 * Each handler gets six calls, the main loop is then turned until six answers have arrived, and
 * both sides of the trip are checked for their thread. Only the queued handler must also keep the
 * call order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/blocking_command.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform {
namespace {

using Json = nlohmann::json;

TEST(BlockingCommand, WorkLeavesTheMainThreadAndEveryAnswerComesBackToIt) {
  const auto main_thread = std::this_thread::get_id();
  // Atomic because the work increments it from whichever thread runs it, possibly several at once.
  std::atomic<int> ran_on_main{0};
  const BlockingCommand work = [&](const Json& args) -> Result<Json> {
    if (std::this_thread::get_id() == main_thread) ++ran_on_main;
    // The error path goes through the same trip as a value, so a refusal must also be answered on
    // the main thread.
    if (args.contains("refuse")) return make_error("refused " + args["refuse"].get<std::string>());
    return args["n"];
  };
  const struct {
    const char* kind;
    CommandHandler handler;
    bool in_call_order;
  } cases[] = {
      {"queued", queued_command(std::make_shared<SerialQueue>(), work), true},
      {"blocking", blocking_command(work), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<std::string> answers;
    int answered_off_main = 0;
    const auto call = [&](const Json& args) {
      c.handler(args, Responder(
                          [&](const Json& value) {
                            // The comparison adds 1 for an answer given on a wrong thread and 0
                            // otherwise.
                            answered_off_main += std::this_thread::get_id() != main_thread;
                            answers.push_back(value.dump());
                          },
                          [&](const std::string& error) {
                            answered_off_main += std::this_thread::get_id() != main_thread;
                            answers.push_back("error: " + error);
                          }));
    };
    for (int n = 0; n < 5; ++n) call({{"n", n}});
    call({{"refuse", "x"}});
    // Nothing is answered before the main loop turns.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(test_support::iterate_until([&] { return answers.size() == 6; }));

    std::vector<std::string> expected = {"0", "1", "2", "3", "4", "error: refused x"};
    // Without a promised order only the set of answers counts, so both lists are sorted before the
    // comparison.
    if (!c.in_call_order) {
      std::sort(answers.begin(), answers.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(answered_off_main, 0);
  }
  EXPECT_EQ(ran_on_main.load(), 0);
}

}  // namespace
}  // namespace platform
