/*
 * Checks that the directory getters follow the environment at each call and that an unusable XDG
 * value falls back to the home directory. The tests change variables of the whole process and do
 * not restore them.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/paths/path_service.hpp"

namespace {

struct EnvCase {
  const char* variable;
  platform::Result<std::filesystem::path> (platform::PathService::*getter)() const;
};

TEST(PathService, DirectoriesFollowXdgVariablesAndJoinTheIdentifier) {
  platform::PathService paths("br.example.app", "/opt/res");
  const EnvCase cases[] = {
      {"XDG_DATA_HOME", &platform::PathService::app_data_dir},
      {"XDG_DATA_HOME", &platform::PathService::app_local_data_dir},
      {"XDG_CACHE_HOME", &platform::PathService::app_cache_dir},
      {"XDG_CONFIG_HOME", &platform::PathService::app_config_dir},
  };
  for (const auto& c : cases) {
    setenv(c.variable, "/tmp/xdg-one", 1);
    auto first = (paths.*c.getter)();
    ASSERT_TRUE(first.ok()) << c.variable;
    EXPECT_EQ(first.value(), std::filesystem::path("/tmp/xdg-one/br.example.app")) << c.variable;
    // A second value on the same object shows that the variable is read again and not remembered
    // from the first call.
    setenv(c.variable, "/tmp/xdg-two", 1);
    EXPECT_EQ((paths.*c.getter)().value(), std::filesystem::path("/tmp/xdg-two/br.example.app")) << c.variable;
  }
}

TEST(PathService, RelativeXdgValueFallsBackToHome) {
  // GLib remembers the home directory after its first lookup, so `HOME` has to be set before a
  // getter falls back to it.
  setenv("HOME", "/home/op", 1);
  setenv("XDG_CACHE_HOME", "relative/dir", 1);
  platform::PathService paths("id", "");
  EXPECT_EQ(paths.app_cache_dir().value(), std::filesystem::path("/home/op/.cache/id"));
  // The empty resource directory given above must be reported as an error, not returned.
  EXPECT_FALSE(paths.resource_dir().ok());
}

}  // namespace
