#include <gtest/gtest.h>

#include "lib/dev_options.hpp"

TEST(StartOptions, DevBuildTakesItsOptionsAndLeavesTheRest) {
  auto options = shell_desktop::parse_start_options(
      {"--automation", "brenko://pair?qr=x", "--extra-ca-file", "/tmp/ca.pem", "--resource-dir", "/opt/r", "--other"},
      true);
  ASSERT_TRUE(options.ok());
  EXPECT_TRUE(options.value().automation);
  EXPECT_EQ(options.value().extra_ca_file, "/tmp/ca.pem");
  EXPECT_EQ(options.value().resource_dir, "/opt/r");
  EXPECT_EQ(options.value().args, (std::vector<std::string>{"brenko://pair?qr=x", "--other"}));
  EXPECT_FALSE(shell_desktop::parse_start_options({"--extra-ca-file"}, true).ok());
}

TEST(StartOptions, ProductionBuildHasNoDevOptions) {
  auto options = shell_desktop::parse_start_options({"--automation", "--resource-dir", "/x"}, false);
  ASSERT_TRUE(options.ok());
  EXPECT_FALSE(options.value().automation);
  EXPECT_EQ(options.value().args, (std::vector<std::string>{"--automation", "--resource-dir", "/x"}));
}
