/*
 * Checks the trusted suffixes and the page's policy for production, staging, development and a
 * vendor with extra origins. The policy is checked as text: directive() picks one source list, and
 * the tests search it for what must and must not be there.
 */
#include <gtest/gtest.h>

#include "lib/trust_policy.hpp"

namespace {

using shell_desktop::TrustSettings;

std::string directive(const TrustSettings& trust, const std::string& name) {
  for (const auto& [key, sources] : shell_desktop::content_security_policy(trust)) {
    if (key == name) return sources;
  }
  return "";
}

TEST(TrustPolicy, ProductionTrustsProductionOnlyAndCarriesNoDevelopmentOrigin) {
  // The staging suffix is filled in but not trusted, so its absence below is due to the flag and
  // not to missing data.
  const TrustSettings production{"tavrion.com.br", "tavrion-staging.com.br", false, false, ""};
  EXPECT_EQ(shell_desktop::trusted_suffixes(production), std::vector<std::string>{"tavrion.com.br"});
  for (const char* name : {"connect-src", "img-src", "font-src"}) {
    const std::string sources = directive(production, name);
    EXPECT_EQ(sources.find("staging"), std::string::npos) << name;
    EXPECT_EQ(sources.find("ws:"), std::string::npos) << name;
    EXPECT_EQ(sources.find("localhost:3100"), std::string::npos) << name;
    // No bare scheme source: any https host would be reachable again.
    EXPECT_EQ((" " + sources + " ").find(" https: "), std::string::npos) << name;
    // This also proves that the directive exists: for an unknown name directive() returns an empty
    // string, which would pass the checks above.
    EXPECT_NE(sources.find("https://*.tavrion.com.br:*"), std::string::npos) << name;
  }
}

TEST(TrustPolicy, TheStagingFlavourAndDevelopmentBuildsWidenOnlyWhatTheyNeed) {
  const TrustSettings staging{"tavrion.com.br", "tavrion-staging.com.br", true, false, ""};
  EXPECT_EQ(shell_desktop::trusted_suffixes(staging),
            (std::vector<std::string>{"tavrion.com.br", "tavrion-staging.com.br"}));
  EXPECT_NE(directive(staging, "connect-src").find("https://*.tavrion-staging.com.br:*"), std::string::npos);
  EXPECT_EQ(directive(staging, "connect-src").find("ws:"), std::string::npos);

  // Both suffixes are equal, so the list must hold "localhost" once.
  const TrustSettings dev{"localhost", "localhost", true, true, ""};
  EXPECT_EQ(shell_desktop::trusted_suffixes(dev), std::vector<std::string>{"localhost"});
  EXPECT_NE(directive(dev, "connect-src").find("ws://localhost:3100"), std::string::npos);
}

TEST(TrustPolicy, ExtraOriginsAreAddedOnlyAsPlainHttpsOrigins) {
  const TrustSettings vendor{"tavrion.com.br", "s", false, false,
                             "https://pay.example.com  https:  *  https://*  http://plain.example 'unsafe-inline'"};
  const std::string connect = directive(vendor, "connect-src");
  EXPECT_NE(connect.find(" https://pay.example.com"), std::string::npos);
  EXPECT_NE(directive(vendor, "img-src").find(" https://pay.example.com"), std::string::npos);
  EXPECT_EQ((" " + connect + " ").find(" https: "), std::string::npos);
  EXPECT_EQ(connect.find(" * "), std::string::npos);
  EXPECT_EQ(connect.find("https://*"), connect.find("https://*.tavrion.com.br"));
  EXPECT_EQ(connect.find("plain.example"), std::string::npos);
  EXPECT_EQ(connect.find("unsafe"), std::string::npos);
}

}  // namespace
