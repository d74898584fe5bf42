#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/services/sql/database.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::sql {
namespace {

namespace fs = std::filesystem;

// A database file in a directory of its own, removed after the test.
struct FreshFile {
  test_support::TempDir dir{"select-limits"};
  fs::path path;
  explicit FreshFile(const std::string& name) : path(dir.path() / name) {}
};

// Rows 1..n, each with `width` bytes of text.
std::string rows_of(int n, int width) {
  return "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < " + std::to_string(n) +
         ") SELECT x, printf('%." + std::to_string(width) + "c', 'y') AS t FROM n";
}

TEST(SelectLimits, ASelectStopsAtItsRowOrByteCap) {
  const FreshFile file("caps.db");
  auto db = Database::open(file.path, kStatementDeadline, SelectLimits{5, 4000});
  ASSERT_TRUE(db) << db.error();
  const struct {
    std::string sql;
    std::string error;  // empty: the rows come back
    std::size_t rows;
  } cases[] = {
      {rows_of(5, 10), "", 5},
      {rows_of(6, 10), "select result too large: more than 5 rows; narrow the query or page it with LIMIT", 0},
      {rows_of(3, 1000), "", 3},
      {rows_of(4, 1000), "select result too large: more than 4000 bytes; narrow the query or page it with LIMIT", 0},
      {rows_of(1, 5000), "select result too large: more than 4000 bytes; narrow the query or page it with LIMIT", 0},
  };
  for (const auto& c : cases) {
    auto rows = db.value()->select(c.sql, nlohmann::json::array());
    if (c.error.empty()) {
      ASSERT_TRUE(rows) << c.sql << ": " << rows.error();
      EXPECT_EQ(rows.value().size(), c.rows) << c.sql;
    } else {
      ASSERT_FALSE(rows) << c.sql;
      EXPECT_EQ(rows.error(), c.error) << c.sql;
    }
  }
  // The database stays usable.
  EXPECT_TRUE(db.value()->select("SELECT 1 AS one", nlohmann::json::array()));
}

TEST(SelectLimits, ARunawayQueryIsStoppedByItsSizeWithTheDefaultCaps) {
  // A deadline far away: only the size may stop it, however loaded the machine.
  const FreshFile file("runaway.db");
  auto db = Database::open(file.path, std::chrono::minutes(5));
  ASSERT_TRUE(db) << db.error();
  auto rows = db.value()->select(
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x, printf('%.1000c', 'y') FROM n",
      nlohmann::json::array());
  ASSERT_FALSE(rows);
  EXPECT_EQ(rows.error(), "select result too large: more than 33554432 bytes; narrow the query or page it with LIMIT");
}

}  // namespace
}  // namespace platform::sql
