#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <memory>

#include "platform/core/gobject_ptr.hpp"

namespace platform {
namespace {

// The bridge's answers are JavaScript values of this process; releasing the last one tears down JavaScriptCore's
// VM, which drops shared_ptrs of its own. In the sanitizer build that once went through this program's
// vptr-checked copy of shared_ptr's release (this test's own shared_ptr use instantiates it) and stopped the
// program on JavaScriptCore's RTTI-less objects.
TEST(ScriptValues, AContextOfThisProcessIsReleasedCleanly) {
  auto ours = std::make_shared<int>(1);
  std::weak_ptr<int> watch = ours;
  {
    auto context = GObjectPtr<JSCContext>::adopt(jsc_context_new());
    auto value = GObjectPtr<JSCValue>::adopt(jsc_context_evaluate(context.get(), "({a: [1, 2], b: 'x'})", -1));
    GCharPtr json(jsc_value_to_json(value.get(), 0));
    EXPECT_STREQ(json.get(), R"({"a":[1,2],"b":"x"})");
  }
  ours.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace platform
