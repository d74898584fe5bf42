/*
 * Checks that only a whole scheme name followed by a colon passes, in upper or lower case, and
 * that no arguments give no URLs.
 */
#include <gtest/gtest.h>

#include "platform/services/deep_link/deep_link_urls.hpp"

TEST(DeepLinkUrls, PicksUrlsOfTheConfiguredSchemesInOrder) {
  const std::vector<std::string> schemes{"brenko"};
  EXPECT_EQ(platform::deep_link_urls(
                {"--flag", "brenko://pair?qr=abc", "https://x", "BRENKO:other", "brenko", "brenkox:y"}, schemes),
            (std::vector<std::string>{"brenko://pair?qr=abc", "BRENKO:other"}));
  EXPECT_TRUE(platform::deep_link_urls({}, schemes).empty());
}
