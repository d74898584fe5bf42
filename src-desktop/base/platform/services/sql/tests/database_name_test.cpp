/*
 * Checks how locate_database turns a connection string into an id and a file path. One table holds
 * names that must map to a file directly inside the configuration directory, the other holds
 * strings that must be refused with a fitting message.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/services/sql/database_name.hpp"

namespace platform::sql {
namespace {

using namespace std::string_literals;

const std::filesystem::path kConfigDir = "/home/op/.config/br.com.tavrion.pdv";

TEST(DatabaseNameTest, PlainNamesLandInTheConfigDirectory) {
  // Names such as ":memory:" and "file:x.db" have a special meaning to SQLite, yet here they must
  // come out as ordinary file names.
  for (const std::string name : {"tavrion-cache.db", "..db", "a b.sqlite", ":memory:", "file:x.db"}) {
    SCOPED_TRACE(name);
    auto location = locate_database(kConfigDir, "sqlite:" + name);
    ASSERT_TRUE(location) << location.error();
    EXPECT_EQ(location.value().id, "sqlite:" + name);
    EXPECT_EQ(location.value().file, kConfigDir / name);
  }
}

TEST(DatabaseNameTest, RefusesAnythingThatIsNotAPlainName) {
  const struct {
    std::string connection;
    const char* message;
  } cases[] = {
      {"tavrion-cache.db", "must start with \"sqlite:\""},
      {"postgres://host/db", "must start with \"sqlite:\""},
      {"SQLITE:x.db", "must start with \"sqlite:\""},
      {"sqlite:", "empty"},
      {"sqlite:.", "plain file name"},
      {"sqlite:..", "plain file name"},
      {"sqlite:../x.db", "plain file name"},
      {"sqlite:sub/x.db", "plain file name"},
      {"sqlite:/etc/passwd", "plain file name"},
      {"sqlite:..\\x.db", "plain file name"},
      {"sqlite:x.db\0/../y"s, "plain file name"},
  };
  // Messages are matched by fragment. The last connection uses the s suffix so that its embedded
  // zero byte and the text behind it stay in the string.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connection);
    auto location = locate_database(kConfigDir, c.connection);
    ASSERT_FALSE(location);
    EXPECT_NE(location.error().find(c.message), std::string::npos) << location.error();
  }
}

}  // namespace
}  // namespace platform::sql
