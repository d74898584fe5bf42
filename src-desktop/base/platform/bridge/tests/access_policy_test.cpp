/*
 * Checks which combinations of command, window and address the policy lets through, and how an
 * address is cut down to its origin. The combinations run against one constant policy built by
 * make_policy.
 */
#include <gtest/gtest.h>

#include "platform/bridge/access_policy.hpp"

namespace {

platform::AccessPolicy make_policy() {
  platform::AccessPolicy policy("main", "app://localhost");
  policy.allow_host_command("host_name");
  policy.grant({"sql", {"sql.load", "sql.select"}});
  policy.grant({"deep-link", {"deep_link.get_current"}});
  return policy;
}

const platform::AccessPolicy kPolicy = make_policy();

TEST(AccessPolicy, GrantsOnlyListedCommandsToTheMainWindowOnItsOwnOrigin) {
  // Allowed rows need a granted command, the main window and the exact origin. The refused rows
  // vary one of these at a time, with addresses that merely contain the origin, extend its host
  // name, put a user name before it, change the scheme or are empty.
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
    EXPECT_EQ(kPolicy.check(c.command, {c.window, c.uri}).ok(), c.allowed)
        << c.command << " " << c.window << " " << c.uri;
  }
}

TEST(AccessPolicy, OriginOfUri) {
  EXPECT_EQ(platform::origin_of("app://localhost/index.html"), "app://localhost");
  EXPECT_EQ(platform::origin_of("app://localhost"), "app://localhost");
  // The port belongs to the origin and the query ends it; about:blank has no // and so no origin.
  EXPECT_EQ(platform::origin_of("https://a.b:8443?q"), "https://a.b:8443");
  EXPECT_EQ(platform::origin_of("about:blank"), "");
}

}  // namespace
