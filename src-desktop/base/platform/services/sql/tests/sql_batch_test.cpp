/*
 * Exercises batches end to end against real database files in a temporary directory. The fixture
 * loads one database and creates its table, then the tests check the counts returned per
 * statement, the rollback after a failure or a missed deadline, and the refusal of malformed
 * input. After a failed batch they look at the rows and run more SQL, so a transaction left open
 * or a partial write would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/sql/batch_statement.hpp"
#include "platform/services/sql/sql_service.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::sql {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kDb = "sqlite:tavrion-cache.db";
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS cache (collection TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL, PRIMARY KEY (collection, key));";
constexpr const char* kSet =
    "INSERT OR REPLACE INTO cache (collection, key, value, updated_at) VALUES ($1, $2, $3, $4);";
constexpr const char* kCount = "SELECT count(*) AS n FROM cache;";
// The recursion has no end condition and count(*) yields no row until it finishes, so only a
// deadline can stop it.
constexpr const char* kEndless =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n;";

// Builds one upsert into the "batch" collection. A null value is allowed on purpose: it breaks the
// NOT NULL rule and makes the statement fail when it runs.
BatchStatement set(const std::string& key, const json& value) { return {kSet, {"batch", key, value, 1}}; }

class SqlBatchTest : public ::testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  SqlBatchTest() {
    EXPECT_TRUE(service_.load(kDb));
    EXPECT_TRUE(service_.execute(kDb, kCreate, json::array()));
  }
  // Returns JSON null when the select fails, so the caller's comparison fails as well instead of
  // reading a missing value. The service is a parameter because one test opens a second one.
  json rows(const std::string& sql, SqlService& service) {
    auto selected = service.select(kDb, sql, json::array());
    EXPECT_TRUE(selected) << sql << ": " << selected.error();
    return selected ? selected.value() : json();
  }
  json rows(const std::string& sql) { return rows(sql, service_); }

  // Declaration order matters: the service is built from dir_, and on destruction it goes first,
  // closing its database before the temporary directory goes.
  const test_support::TempDir root_{"sql-batch"};
  const fs::path dir_ = root_.path() / "config";
  SqlService service_{dir_};
};

TEST_F(SqlBatchTest, RunsEveryStatementAndAnswersEachOnesCounts) {
  // Takes rowid 1, which is why the two inserts in the batch report 2 and 3.
  ASSERT_TRUE(service_.execute(kDb, kSet, {"batch", "old", "\"x\"", 0}));
  const std::vector<BatchStatement> batch = {
      set("a", "{\"v\":1}"),
      set("b", "42"),
      {"DELETE FROM cache WHERE collection = $1 AND key = $2;", {"batch", "old"}},
      {"UPDATE cache SET updated_at = 7 WHERE collection = 'batch';", nullptr},
      {"SELECT count(*) FROM cache;", json::array()},
  };
  auto done = service_.execute_batch(kDb, batch);
  ASSERT_TRUE(done) << done.error();
  // lastInsertId belongs to the connection, so it stays at 3 through the DELETE, UPDATE and
  // SELECT. rowsAffected is per statement: the UPDATE touches "a" and "b" because "old" is already
  // deleted, and the SELECT reports 0.
  EXPECT_EQ(json(done.value()), (json{{{"rowsAffected", 1}, {"lastInsertId", 2}},
                                      {{"rowsAffected", 1}, {"lastInsertId", 3}},
                                      {{"rowsAffected", 1}, {"lastInsertId", 3}},
                                      {{"rowsAffected", 2}, {"lastInsertId", 3}},
                                      {{"rowsAffected", 0}, {"lastInsertId", 3}}}));
  EXPECT_EQ(rows("SELECT key, value, updated_at FROM cache ORDER BY key;"),
            (json{{{"key", "a"}, {"value", "{\"v\":1}"}, {"updated_at", 7}},
                  {{"key", "b"}, {"value", "42"}, {"updated_at", 7}}}));
}

TEST_F(SqlBatchTest, ARepeatedStatementIsBoundAfreshForEveryRow) {
  std::vector<BatchStatement> batch;
  for (int i = 0; i < 1000; ++i) batch.push_back(set("k" + std::to_string(i), std::to_string(i)));
  // Replaces a row written earlier in the same batch, which gives 1001 results but only 1000 rows.
  batch.push_back({kSet, {"batch", "k500", "changed", 2}});
  auto done = service_.execute_batch(kDb, batch);
  ASSERT_TRUE(done) << done.error();
  EXPECT_EQ(done.value().size(), 1001U);
  EXPECT_EQ(rows(kCount), (json{{{"n", 1000}}}));
  // The values are text and sort as text, so "changed" comes after the digits. Both ends and the
  // replaced row show that no value carried over from one binding to the next.
  EXPECT_EQ(rows("SELECT value FROM cache WHERE key IN ('k0', 'k999', 'k500') ORDER BY value;"),
            (json{{{"value", "0"}}, {{"value", "999"}}, {{"value", "changed"}}}));
}

TEST_F(SqlBatchTest, AFailingStatementLeavesNothingWrittenAndIsNamedByItsIndex) {
  // Each expected error is built as "statement N", this text and the cause. N counts from 0, so in
  // the first case the third statement is reported as 2.
  const std::string nothing = " of the batch failed, nothing was written: ";
  const std::string transaction_control =
      "a batch runs in a transaction of its own; BEGIN, COMMIT and ROLLBACK cannot be part of it";
  struct Case {
    const char* name;
    std::vector<BatchStatement> batch;
    std::string error;
  };
  const Case cases[] = {
      {"constraint",
       {set("a", "1"), set("b", "2"), set("c", nullptr)},
       "statement 2" + nothing + "NOT NULL constraint failed: cache.value"},
      {"syntax", {set("a", "1"), {"INSERT INTO cache VALUES (", {}}}, "statement 1" + nothing + "incomplete input"},
      {"parameters", {set("a", "1"), {kSet, {"batch", "b"}}}, "statement 1" + nothing + "no value for $3 (2 given)"},
      {"two statements",
       {set("a", "1"), {"SELECT 1; SELECT 2;", {}}},
       "statement 1" + nothing + "only one SQL statement may be run per call"},
      {"commit", {set("a", "1"), {"COMMIT;", {}}, set("b", "2")}, "statement 1" + nothing + transaction_control},
      {"rollback", {set("a", "1"), {"ROLLBACK;", {}}}, "statement 1" + nothing + transaction_control},
      {"begin", {{"BEGIN;", {}}, set("a", "1")}, "statement 0" + nothing + transaction_control},
      {"attach",
       {set("a", "1"), {"ATTACH DATABASE '/tmp/elsewhere.db' AS other;", {}}},
       "statement 1" + nothing + "not authorized"},
  };
  // A row committed beforehand: each failed batch must leave exactly this one, neither losing it
  // nor adding to it.
  ASSERT_TRUE(service_.execute(kDb, kSet, {"batch", "kept", "1", 0}));
  for (const auto& [name, batch, error] : cases) {
    SCOPED_TRACE(name);
    auto failed = service_.execute_batch(kDb, batch);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), error);
    EXPECT_EQ(rows("SELECT key FROM cache;"), (json{{{"key", "kept"}}}));
    // Usable afterwards: outside any transaction, for statements and batches alike.
    ASSERT_TRUE(service_.execute_batch(kDb, {set("after", "1")}));
    // Removes the probe row again, because the next case expects "kept" to be the only key.
    ASSERT_TRUE(service_.execute(kDb, "DELETE FROM cache WHERE key = 'after';", json::array()));
  }
}

TEST_F(SqlBatchTest, AStatementPastItsDeadlineStopsTheWholeBatch) {
  // A second service on the same file, since the deadline is fixed at construction. The table is
  // already there from the fixture's constructor.
  SqlService service(dir_, std::chrono::milliseconds(200));
  ASSERT_TRUE(service.load(kDb));
  ASSERT_TRUE(service.execute(kDb, kSet, {"batch", "before", "1", 0}));

  auto stopped = service.execute_batch(kDb, {set("a", "1"), {kEndless, {}}, set("b", "2")});
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(),
            "statement 1 of the batch failed, nothing was written: statement stopped: it ran longer than 200 ms");
  // "a" ran before the endless statement and "b" comes after it; neither may be present, only the
  // row written outside the batch.
  EXPECT_EQ(rows("SELECT key FROM cache;", service), (json{{{"key", "before"}}}));
  ASSERT_TRUE(service.execute_batch(kDb, {set("a", "1")}));
  EXPECT_EQ(rows("PRAGMA integrity_check;", service), (json{{{"integrity_check", "ok"}}}));
}

TEST_F(SqlBatchTest, RefusesBadInput) {
  EXPECT_EQ(service_.execute_batch("sqlite:never-loaded.db", {set("a", "1")}).error(),
            "database not loaded: sqlite:never-loaded.db");
  // An empty batch is a success with no results, not an error.
  auto empty = service_.execute_batch(kDb, {});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty.value().empty());

  // A transaction the page opened itself is left to the page.
  ASSERT_TRUE(service_.execute(kDb, "BEGIN;", json::array()));
  // SQLite does not nest transactions, so the batch fails at its start. The ROLLBACK that follows
  // succeeds only if the page's own transaction is still open.
  EXPECT_EQ(service_.execute_batch(kDb, {set("a", "1")}).error(),
            "cannot start the batch: cannot start a transaction within a transaction");
  ASSERT_TRUE(service_.execute(kDb, "ROLLBACK;", json::array()));

  // These cases cover the step from JSON to statements, before any database is involved. The index
  // in a message counts from 0, and the fourth case shows that a valid first entry does not hide a
  // bad second one.
  const std::pair<json, std::string> malformed[] = {
      {nullptr, "invalid args: statements must be an array of {query, values}"},
      {json::object({{"query", "SELECT 1;"}}), "invalid args: statements must be an array of {query, values}"},
      {json::array({"SELECT 1;"}), "invalid args: statement 0 of the batch is not an object {query, values}"},
      {json::array({{{"query", "SELECT 1;"}}, {{"values", json::array()}}}),
       "invalid args: statement 1 of the batch has no query text"},
      {json::array({{{"query", 5}}}), "invalid args: statement 0 of the batch has no query text"},
      {json::array({{{"query", "SELECT $1;"}, {"values", "x"}}}),
       "invalid args: statement 0 of the batch has values that are not an array"},
  };
  for (const auto& [statements, error] : malformed) {
    SCOPED_TRACE(statements.dump());
    auto parsed = batch_statements_of(statements);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(), error);
  }
  auto parsed =
      batch_statements_of(json::array({{{"query", "SELECT $1;"}, {"values", {1}}}, {{"query", "SELECT 2;"}}}));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed.value()[0].params, json::array({1}));
  // Leaving out "values" gives an empty array, the same as a statement without parameters.
  EXPECT_EQ(parsed.value()[1].params, json::array());
}

}  // namespace
}  // namespace platform::sql
