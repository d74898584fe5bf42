/*
 * Pins how the start arguments are split into options and passed-on arguments, and which options
 * the help text shows. The last argument of parse_start_options and usage_text selects the build,
 * so one test binary covers both development and production.
 */
#include <gtest/gtest.h>

#include "lib/dev_options.hpp"
#include "lib/usage.hpp"

TEST(StartOptions, DevBuildTakesItsOptionsAndLeavesTheRest) {
  auto options = shell_desktop::parse_start_options(
      {"--automation", "brenko://pair?qr=x", "--extra-ca-file", "/tmp/ca.pem", "--resource-dir", "/opt/r", "--other"},
      true);
  ASSERT_TRUE(options.ok());
  EXPECT_TRUE(options.value().automation);
  EXPECT_EQ(options.value().extra_ca_file, "/tmp/ca.pem");
  EXPECT_EQ(options.value().resource_dir, "/opt/r");
  // Option values are consumed with their names; the link and the unknown option stay, in their
  // order.
  EXPECT_EQ(options.value().args, (std::vector<std::string>{"brenko://pair?qr=x", "--other"}));
  // An option that needs a value is an error when it comes last.
  EXPECT_FALSE(shell_desktop::parse_start_options({"--extra-ca-file"}, true).ok());
}

TEST(StartOptions, ProductionBuildHasNoDevOptions) {
  auto options = shell_desktop::parse_start_options({"--automation", "--resource-dir", "/x"}, false);
  ASSERT_TRUE(options.ok());
  EXPECT_FALSE(options.value().automation);
  // The same words are plain arguments here: they are passed on, "/x" included, and not rejected.
  EXPECT_EQ(options.value().args, (std::vector<std::string>{"--automation", "--resource-dir", "/x"}));
}

TEST(StartOptions, HelpAndVersionExistInEveryBuildAndAreNeverPassedOn) {
  for (const bool dev_build : {false, true}) {
    auto options = shell_desktop::parse_start_options({"brenko://x", "-h", "--version"}, dev_build);
    ASSERT_TRUE(options.ok());
    EXPECT_TRUE(options.value().help);
    EXPECT_TRUE(options.value().version);
    EXPECT_EQ(options.value().args, (std::vector<std::string>{"brenko://x"}));
  }
}

TEST(StartOptions, OnlyADevBuildDescribesTheDevOptions) {
  const std::string production = shell_desktop::usage_text("brenko-pdv", false);
  const std::string dev = shell_desktop::usage_text("brenko-pdv", true);
  // rfind with position 0 matches only at the start, so this is a prefix check.
  EXPECT_EQ(production.rfind("Usage: brenko-pdv ", 0), 0u);
  for (const char* option : {"--automation", "--extra-ca-file", "--resource-dir"}) {
    EXPECT_EQ(production.find(option), std::string::npos) << option;
    EXPECT_NE(dev.find(option), std::string::npos) << option;
  }
}
