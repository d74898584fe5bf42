#include <gtest/gtest.h>

#include "platform/bridge/access_policy.hpp"

namespace {

const platform::AccessPolicy kPolicy("main", "app://localhost", {"host_name"},
                                     {{"sql", {"sql.load", "sql.select"}}, {"deep-link", {"deep_link.get_current"}}});

TEST(AccessPolicy, GrantsOnlyListedCommandsToTheMainWindowOnItsOwnOrigin) {
  const struct {
    const char* command;
    const char* window;
    const char* uri;
    bool allowed;
  } cases[] = {
      {"host_name", "main", "app://localhost/index.html", true},
      {"sql.select", "main", "app://localhost/login?x=1", true},
      {"deep_link.get_current", "main", "app://localhost/", true},
      {"sql.drop_everything", "main", "app://localhost/index.html", false},
      {"host_name", "other", "app://localhost/index.html", false},
      {"host_name", "main", "https://evil.example/app://localhost/", false},
      {"host_name", "main", "app://localhost.evil.example/index.html", false},
      {"host_name", "main", "app://user@localhost/index.html", false},
      {"host_name", "main", "http://localhost/index.html", false},
      {"host_name", "main", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kPolicy.check(c.command, {c.window, c.uri}).ok(), c.allowed) << c.command << " " << c.window << " " << c.uri;
  }
}

TEST(AccessPolicy, OriginOfUri) {
  EXPECT_EQ(platform::origin_of("app://localhost/index.html"), "app://localhost");
  EXPECT_EQ(platform::origin_of("app://localhost"), "app://localhost");
  EXPECT_EQ(platform::origin_of("https://a.b:8443?q"), "https://a.b:8443");
  EXPECT_EQ(platform::origin_of("about:blank"), "");
}

}  // namespace
