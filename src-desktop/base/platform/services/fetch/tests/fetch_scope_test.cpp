#include <gtest/gtest.h>

#include "platform/services/fetch/fetch_scope.hpp"

namespace {

const std::vector<std::string> kSuffixes{"tavrion.com.br", "tavrion-staging.com.br"};

TEST(FetchScope, AdmitsHttpsOnTheVendorDomainsOnly) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://api.tavrion.com.br/device/v1/pair", true},
      {"https://tavrion.com.br/", true},
      {"https://a.b.tavrion-staging.com.br/x?y#z", true},
      {"HTTPS://API.TAVRION.COM.BR/path", true},       // scheme and host are lower-cased
      {"https://api.tavrion.com.br:8443/path", true},  // a port does not matter
      {"https://api.tavrion.com.br./path", false},     // a trailing dot is another host
      {"https://eviltavrion.com.br/", false},          // no dot before the suffix
      {"https://tavrion.com.br.evil.example/", false},
      {"https://tavrion.com.br@evil.example/", false},  // userinfo trick: the host is evil.example
      {"https://evil.example/@api.tavrion.com.br", false},
      {"https://evil.example\\@api.tavrion.com.br", false},  // backslash is a path separator
      {"http://api.tavrion.com.br/", false},
      {"wss://api.tavrion.com.br/", false},
      {"https://xn--tavrin-zwa.com.br/", false},  // an IDN look-alike
      {"https://api.tavrión.com.br/", false},
      {"https://API.tavrion.com.br%2e/", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::fetch::check_fetch_scope(c.url, kSuffixes).ok(), c.allowed) << c.url;
  }
}

TEST(FetchScope, RefusalNamesTheNormalisedUrl) {
  auto refused = platform::fetch::check_fetch_scope("HTTP://Evil.Example/a/../b", kSuffixes);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "url not allowed on the configured scope: http://evil.example/b");
}

TEST(FetchScope, CredentialsInTheUrlAreRefusedWithoutBeingEchoed) {
  for (const char* target : {"https://user:PASS@api.tavrion.com.br/x", "https://user@api.tavrion.com.br/",
                             "https://:PASS@api.tavrion.com.br/"}) {
    auto refused = platform::fetch::check_fetch_scope(target, kSuffixes);
    ASSERT_FALSE(refused.ok()) << target;
    EXPECT_EQ(refused.error(), "url not allowed: user and password in a URL are refused");
  }
}

}  // namespace
