/*
 * Checks the exact header text, the replacement of repeated placeholders, and the form and variety
 * of nonces.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/assets/csp.hpp"

namespace {

TEST(Csp, HashesGoToScriptSrcAndNonceToStyleSrc) {
  // default-src stands first to show that a directive other than the two special ones passes
  // through unchanged.
  const platform::CspDirectives directives{
      {"default-src", "'self'"}, {"script-src", "'self' mfeproxy:"}, {"style-src", "'self'"}};
  const std::string_view hashes[] = {"'sha256-AAA='", "'sha256-BBB='"};
  EXPECT_EQ(platform::build_csp_header(directives, hashes, "42"),
            "default-src 'self'; script-src 'self' mfeproxy: 'sha256-AAA=' 'sha256-BBB='; "
            "style-src 'self' 'nonce-42'");
}

TEST(Csp, EveryPlaceholderIsReplaced) {
  EXPECT_EQ(platform::apply_style_nonce("<style nonce=\"__N__\"></style><style nonce=\"__N__\">", "__N__", "7"),
            "<style nonce=\"7\"></style><style nonce=\"7\">");
}

TEST(Csp, NoncesAreDecimalAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto nonce = platform::random_nonce();
    EXPECT_EQ(nonce.find_first_not_of("0123456789"), std::string::npos);
    seen.insert(nonce);
  }
  // The bound leaves room for a few repeats among the 50 draws.
  EXPECT_GT(seen.size(), 45U);
}

}  // namespace
