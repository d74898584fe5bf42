/*
 * Checks `judge_navigation` against a table of addresses, each with the new-window and
 * external-link flags and the verdict expected.
 */
#include <gtest/gtest.h>

#include "platform/app/navigation_policy.hpp"

namespace {

using platform::NavigationVerdict;

TEST(NavigationPolicy, OnlyTheOwnOriginIsShownAndNoWindowOpens) {
  const struct {
    const char* uri;
    bool new_window;
    bool open_external;
    NavigationVerdict verdict;
  } cases[] = {
      {"app://localhost/index.html", false, false, NavigationVerdict::allow},
      {"app://localhost/login?x=1", false, false, NavigationVerdict::allow},
      {"app://localhost/index.html", true, false, NavigationVerdict::refuse},
      {"app://localhost.evil.example/index.html", false, false, NavigationVerdict::refuse},
      {"app://localhost", false, false, NavigationVerdict::refuse},
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.localhost%2Fpage.html", false, false, NavigationVerdict::refuse},
      {"file:///tmp/dropped.html", false, false, NavigationVerdict::refuse},
      {"data:text/html,<p>x</p>", false, false, NavigationVerdict::refuse},
      {"about:blank", false, false, NavigationVerdict::refuse},
      {"about:srcdoc", false, false, NavigationVerdict::allow},  // an iframe's srcdoc (a printed receipt)
      {"about:srcdoc", true, false, NavigationVerdict::refuse},
      {"about:srcdoc#x", false, false, NavigationVerdict::refuse},
      {"https://evil.example/", false, false, NavigationVerdict::refuse},
      {"https://evil.example/", true, false, NavigationVerdict::refuse},
      {"HTTPS://docs.example/", true, true, NavigationVerdict::open_externally},
      {"https://docs.example/", false, true, NavigationVerdict::open_externally},
      {"http://docs.example/", true, true, NavigationVerdict::refuse},
      {"file:///etc/passwd", true, true, NavigationVerdict::refuse},
  };
  // The origin is given without a trailing slash, the form these verdicts rely on.
  for (const auto& c : cases) {
    EXPECT_EQ(platform::judge_navigation(c.uri, "app://localhost", c.new_window, c.open_external), c.verdict)
        << c.uri << " new_window=" << c.new_window << " external=" << c.open_external;
  }
}

}  // namespace
