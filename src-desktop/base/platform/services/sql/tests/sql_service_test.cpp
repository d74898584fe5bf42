/*
 * Runs SqlService against real SQLite files and checks what a caller sees: rows, counts, error
 * texts and files on disk. The fixture gives each test its own directory and an unloaded service,
 * so every test loads its database first. The cases move from ordinary reads and upserts through
 * parameter binding and refusals to reopening, deadlines, shared use through a queue and setting a
 * file aside. A second service on the same directory stands in for a later run or a separate
 * reader.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/serial_queue.hpp"
#include "platform/services/sql/sql_service.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::sql {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kCacheDb = "sqlite:tavrion-cache.db";
constexpr const char* kCreateShellKv =
    "CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);";
constexpr const char* kUpsertShellKv =
    "INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value, updated_at = excluded.updated_at;";
constexpr const char* kCreateCache =
    "CREATE TABLE IF NOT EXISTS cache (collection TEXT NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
    "updated_at INTEGER NOT NULL, PRIMARY KEY (collection, key));";

class SqlServiceTest : public ::testing::Test {
 protected:
  // Loads the cache database with the shell_kv table in place.
  std::string load_shell_kv() {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    auto db = service_.load(kCacheDb);
    EXPECT_TRUE(db) << db.error();
    EXPECT_TRUE(service_.execute(kCacheDb, kCreateShellKv, json::array()));
    return kCacheDb;
  }

  // Gives JSON null after a failed select, which no expected row list equals, so the comparison in
  // the test fails too.
  json select_ok(const std::string& db, const std::string& sql, const json& params) {
    auto rows = service_.select(db, sql, params);
    EXPECT_TRUE(rows) << sql << ": " << rows.error();
    return rows ? rows.value() : json();
  }

  // A fresh directory per test; "config" inside it does not exist yet.
  const test_support::TempDir root_{"sql"};
  // Because this directory is missing at first, a successful load also shows that the service
  // creates it.
  const fs::path dir_ = root_.path() / "config";
  // Declared last so that it is destroyed first: the database closes before its directory is
  // removed.
  SqlService service_{dir_};
};

TEST_F(SqlServiceTest, ShellStorageStatementsReadAndUpsert) {
  const auto db = load_shell_kv();
  EXPECT_TRUE(fs::exists(dir_ / "tavrion-cache.db"));
  const std::string get = "SELECT value FROM shell_kv WHERE key = $1;";
  // A query without matches gives an empty array, not null and not an error.
  EXPECT_EQ(select_ok(db, get, {"mfe_dt_theme"}), json::array());

  auto first = service_.execute(db, kUpsertShellKv, {"mfe_dt_theme", "{\"v\":1}", 1700000000000});
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(json(first.value()), (json{{"rowsAffected", 1}, {"lastInsertId", 1}}));
  // The key already exists, so the conflict clause updates the row. The select below must find a
  // single row with the new value and time.
  ASSERT_TRUE(service_.execute(db, kUpsertShellKv, {"mfe_dt_theme", "{\"v\":2}", 1700000000001}));

  // The timestamps exceed 32 bits, so this also checks that integers keep their full width both
  // ways. The outer parentheses stop the macro from splitting its arguments at the commas inside
  // the braces.
  EXPECT_EQ(select_ok(db, "SELECT key, value, updated_at FROM shell_kv;", json::array()),
            (json{{{"key", "mfe_dt_theme"}, {"value", "{\"v\":2}"}, {"updated_at", 1700000000001}}}));
  // A statement that changes no rows reports none, not the previous statement's count.
  auto ddl = service_.execute(db, kCreateShellKv, json::array());
  ASSERT_TRUE(ddl);
  EXPECT_EQ(ddl.value().rows_affected, 0);
}

TEST_F(SqlServiceTest, CacheCapabilityStatementsWork) {
  ASSERT_TRUE(service_.load(kCacheDb).ok());
  ASSERT_TRUE(service_.execute(kCacheDb, kCreateCache, json::array()));
  const std::string set = "INSERT OR REPLACE INTO cache (collection, key, value, updated_at) VALUES ($1, $2, $3, $4);";
  // "b" is written twice and the second write replaces the first, leaving two rows: "a" and "b"
  // with 43.
  for (const auto& [key, value] : {std::pair{"b", "42"}, {"a", "{\"hello\":\"world\"}"}, {"b", "43"}}) {
    ASSERT_TRUE(service_.execute(kCacheDb, set, {"parity-test", key, value, 1}));
  }
  EXPECT_EQ(select_ok(kCacheDb, "SELECT value FROM cache WHERE collection = $1 AND key = $2;", {"parity-test", "b"}),
            (json{{{"value", "43"}}}));
  EXPECT_EQ(
      select_ok(kCacheDb, "SELECT key, value FROM cache WHERE collection = $1 ORDER BY key ASC;", {"parity-test"}),
      (json{{{"key", "a"}, {"value", "{\"hello\":\"world\"}"}}, {{"key", "b"}, {"value", "43"}}}));

  auto one = service_.execute(kCacheDb, "DELETE FROM cache WHERE collection = $1 AND key = $2;", {"parity-test", "a"});
  ASSERT_TRUE(one);
  EXPECT_EQ(one.value().rows_affected, 1);
  // Only "b" is left once "a" has been deleted, so clearing the collection affects one row and
  // clearing it again affects none.
  auto all = service_.execute(kCacheDb, "DELETE FROM cache WHERE collection = $1;", {"parity-test"});
  ASSERT_TRUE(all);
  EXPECT_EQ(all.value().rows_affected, 1);
  auto none = service_.execute(kCacheDb, "DELETE FROM cache WHERE collection = $1;", {"parity-test"});
  ASSERT_TRUE(none);
  EXPECT_EQ(none.value().rows_affected, 0);
}

TEST_F(SqlServiceTest, ParametersAreBoundNeverInterpolated) {
  const auto db = load_shell_kv();
  // Each text serves as both key and value, so it has to survive the write, the lookup and the
  // read. They cover SQL quoting, control characters, multi-byte UTF-8 and text that looks like a
  // placeholder.
  const std::string hostile[] = {"'; DROP TABLE shell_kv; --", "\x01\x02", "ção ☕ 日本語 🎉", "$1", "\"quoted\" \\", ""};
  for (const auto& text : hostile) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(service_.execute(db, kUpsertShellKv, {text, text, 0}));
    EXPECT_EQ(select_ok(db, "SELECT value FROM shell_kv WHERE key = $1;", {text}), (json{{{"value", text}}}));
  }
  // One row per text shows that no two keys collided and that the DROP TABLE text was stored
  // rather than run.
  EXPECT_EQ(select_ok(db, "SELECT count(*) AS n FROM shell_kv;", json::array()), (json{{{"n", std::size(hostile)}}}));
}

TEST_F(SqlServiceTest, PlaceholdersTakeTheValueOfTheirNumber) {
  ASSERT_TRUE(service_.load(kCacheDb).ok());
  // The placeholders appear out of order and $2 is used three times, so binding by order of
  // appearance would swap or miss values.
  EXPECT_EQ(select_ok(kCacheDb, "SELECT $2 AS second, $1 AS first, $2 || $2 AS twice;", {"um", "dois"}),
            (json{{{"second", "dois"}, {"first", "um"}, {"twice", "doisdois"}}}));
}

TEST_F(SqlServiceTest, JsonValuesMapToSqliteTypesAndBack) {
  ASSERT_TRUE(service_.load(kCacheDb).ok());
  // The mapping is not symmetric: booleans return as 1 or 0, and a list of bytes returns as
  // binary. The empty list must still have type blob, not null.
  const struct {
    json in;
    const char* type;
    json out;
  } cases[] = {
      {nullptr, "null", nullptr},
      {true, "integer", 1},
      {false, "integer", 0},
      {std::numeric_limits<std::int64_t>::max(), "integer", std::numeric_limits<std::int64_t>::max()},
      {-7, "integer", -7},
      {1.5, "real", 1.5},
      {"texto", "text", "texto"},
      {json::array({0, 1, 255}), "blob", json::binary({0, 1, 255})},
      {json::array(), "blob", json::binary({})},
      {json::binary({7, 0, 9}), "blob", json::binary({7, 0, 9})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.dump());
    // json::array wraps the value as the single parameter. Without that layer [0, 1, 255] could be
    // taken for three parameters instead of one blob.
    EXPECT_EQ(select_ok(kCacheDb, "SELECT $1 AS v, typeof($1) AS t;", json::array({c.in})),
              (json{{{"v", c.out}, {"t", c.type}}}));
  }
}

TEST_F(SqlServiceTest, RefusesParametersThatDoNotMatchThePlaceholders) {
  ASSERT_TRUE(service_.load(kCacheDb).ok());
  // The cases cover a missing value, a surplus value, other placeholder styles, values with no
  // SQLite counterpart and parameters that are not an array. In the first, $1 binds and $2 then
  // finds only one value given.
  const struct {
    const char* sql;
    json params;
    const char* message;
  } cases[] = {
      {"SELECT $1, $2;", {1}, "no value for $2"},
      {"SELECT $1;", {1, 2}, "2 values given"},
      {"SELECT 1;", {1}, "takes no parameters"},
      {"SELECT ?;", {1}, "unsupported placeholder ?"},
      {"SELECT :name;", {1}, "unsupported placeholder :name"},
      {"SELECT $0;", {1}, "unsupported placeholder $0"},
      {"SELECT $1;", json::array({json::object()}), "cannot be stored"},
      {"SELECT $1;", json::array({json::array({1, 256})}), "not a list of bytes"},
      {"SELECT $1;", {std::numeric_limits<std::uint64_t>::max()}, "64-bit"},
      {"SELECT $1;", json::object(), "must be an array"},
  };
  for (const auto& c : cases) {
    // The inner parentheses make a std::string first; adding two character pointers would not
    // compile.
    SCOPED_TRACE(c.sql + (" " + c.params.dump()));
    auto rows = service_.select(kCacheDb, c.sql, c.params);
    ASSERT_FALSE(rows);
    EXPECT_NE(rows.error().find(c.message), std::string::npos) << rows.error();
  }
  // Null parameters count as no values, which suits a statement without placeholders.
  EXPECT_TRUE(service_.select(kCacheDb, "SELECT 1;", nullptr));
}

TEST_F(SqlServiceTest, SqliteErrorsReachTheCaller) {
  const auto db = load_shell_kv();
  // Errors from different stages must all surface: parsing, name lookup, a constraint at run time,
  // and the service's own limit of one statement per call.
  const struct {
    const char* sql;
    json params;
    const char* message;
  } cases[] = {
      {"SELEC 1;", json::array(), "near \"SELEC\": syntax error"},
      {"SELECT * FROM nope;", json::array(), "no such table: nope"},
      {kUpsertShellKv, {"k", nullptr, 0}, "NOT NULL constraint failed: shell_kv.value"},
      {"INSERT INTO shell_kv VALUES ('a', 'b', 0); DROP TABLE shell_kv;", json::array(), "only one SQL statement"},
      {"  -- nothing\n", json::array(), "no SQL statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    auto result = service_.execute(db, c.sql, c.params);
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find(c.message), std::string::npos) << result.error();
  }
  // Zero rows in a table that still exists: neither the INSERT nor the DROP TABLE of the
  // two-statement text took effect.
  EXPECT_EQ(select_ok(db, "SELECT count(*) AS n FROM shell_kv;", json::array()), (json{{{"n", 0}}}));
  // A comment after the semicolon is not a second statement and must not be refused as one.
  EXPECT_TRUE(service_.execute(db, "SELECT 1; -- trailing comment", json::array()));
}

TEST_F(SqlServiceTest, KeepsOneConnectionPerNameAndPersistsAcrossReopen) {
  const auto db = load_shell_kv();
  ASSERT_TRUE(service_.execute(db, kUpsertShellKv, {"mfe_registry_x", "[]", 5}));
  // A temporary table lives on one connection only: a second load must reuse it.
  ASSERT_TRUE(service_.execute(db, "CREATE TEMP TABLE marker (x);", json::array()));
  auto again = service_.load(kCacheDb);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.value(), kCacheDb);
  // The select succeeds only on the connection that created the temporary table, so it would fail
  // if the second load had opened a new one.
  EXPECT_TRUE(service_.select(db, "SELECT * FROM marker;", json::array()));

  ASSERT_TRUE(service_.close(db));
  // Closing twice is an error, because the first close removed the entry that the second one looks
  // up.
  EXPECT_FALSE(service_.close(db));
  auto after_close = service_.select(db, "SELECT 1;", json::array());
  ASSERT_FALSE(after_close);
  EXPECT_NE(after_close.error().find("not loaded"), std::string::npos);

  // A new service has an empty map, so it must load the name itself; the row it then finds can
  // only come from the file.
  SqlService next_run(dir_);
  ASSERT_TRUE(next_run.load(kCacheDb));
  auto rows = next_run.select(kCacheDb, "SELECT value FROM shell_kv WHERE key = $1;", {"mfe_registry_x"});
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows.value(), (json{{{"value", "[]"}}}));
}

TEST_F(SqlServiceTest, RunsInWalModeAndKeepsSqlAwayFromOtherFiles) {
  ASSERT_TRUE(service_.load(kCacheDb).ok());
  EXPECT_EQ(select_ok(kCacheDb, "PRAGMA journal_mode;", json::array()), (json{{{"journal_mode", "wal"}}}));
  // Lies inside the test's own root but outside the configuration directory, so a file created
  // there would be noticed and still be cleaned up.
  const fs::path outside = dir_.parent_path() / "outside.db";
  const std::string target = outside.string();
  EXPECT_FALSE(service_.execute(kCacheDb, "ATTACH DATABASE $1 AS other;", {target}));
  // VACUUM INTO writes a copy of the database to a path of the statement's choosing, so like
  // ATTACH it must be refused.
  EXPECT_FALSE(service_.execute(kCacheDb, "VACUUM INTO $1;", {target}));
  EXPECT_FALSE(fs::exists(outside));
}

TEST_F(SqlServiceTest, RefusesDatabaseNamesOutsideTheConfigDirectory) {
  for (const char* connection : {"sqlite:../escape.db", "sqlite:/tmp/escape.db", "sqlite:", "tavrion-cache.db"}) {
    SCOPED_TRACE(connection);
    EXPECT_FALSE(service_.load(connection));
  }
  // Refusal has to come before anything is opened, as opening creates a missing file.
  EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.db"));
  // The name is well formed but was not loaded: statement calls do not open databases on their
  // own.
  auto unknown = service_.execute("sqlite:never-loaded.db", "SELECT 1;", json::array());
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().find("not loaded"), std::string::npos);
}

// The service has no lock of its own: callers on many threads share it through
// one serial queue, as the SQL plugin does.
TEST_F(SqlServiceTest, StatementsFromManyThreadsThroughOneQueueAreSerialised) {
  const auto db = load_shell_kv();
  SerialQueue queue;
  std::atomic<int> answered{0};
  std::vector<std::thread> callers;
  // Four threads push 50 jobs each, 200 in all. Every job writes under its own key,
  // "thread:number", so the final row count shows whether a write was lost.
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // t and i are captured by value because the job may run after the loop, or the whole
        // thread, has moved on. The objects captured by reference live in the test body or the
        // fixture.
        queue.push([&, t, i]() -> MainContinuation {
          auto written = service_.execute(db, kUpsertShellKv, {std::to_string(t) + ":" + std::to_string(i), "v", i});
          EXPECT_TRUE(written) << written.error();
          EXPECT_TRUE(service_.select(db, "SELECT count(*) FROM shell_kv;", json::array()));
          return [&answered] { ++answered; };
        });
      }
    });
  }
  for (auto& caller : callers) caller.join();
  // Joining the threads only shows that every job was pushed. The service is read directly below,
  // so the test first waits until all 200 continuations have run.
  ASSERT_TRUE(platform::test_support::iterate_until([&] { return answered.load() == 200; }));
  EXPECT_EQ(select_ok(db, "SELECT count(*) AS n FROM shell_kv;", json::array()), (json{{{"n", 200}}}));
}

TEST_F(SqlServiceTest, AStatementPastItsDeadlineStopsAndTheDatabaseStaysUsable) {
  // A short deadline keeps the test quick. This service loads the database itself, as the
  // fixture's own service has opened nothing here.
  SqlService service(dir_, std::chrono::milliseconds(200));
  ASSERT_TRUE(service.load(kCacheDb));
  ASSERT_TRUE(service.execute(kCacheDb, kCreateShellKv, json::array()));
  const char* endless = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT count(*) FROM n;";
  // Round 0 goes through select and round 1 through execute, so both paths must stop, the second
  // on a connection that was already interrupted once.
  for (int round = 0; round < 2; ++round) {
    const auto stopped = round == 0 ? service.select(kCacheDb, endless, json::array()).error()
                                    : service.execute(kCacheDb, endless, json::array()).error();
    EXPECT_EQ(stopped, "statement stopped: it ran longer than 200 ms");
  }
  // The next statements get a fresh deadline and the file is intact.
  ASSERT_TRUE(service.execute(kCacheDb, kUpsertShellKv, json::array({"k", "v", 1})));
  EXPECT_EQ(service.select(kCacheDb, "SELECT value FROM shell_kv;", json::array()).value(), (json{{{"value", "v"}}}));
  EXPECT_EQ(service.select(kCacheDb, "PRAGMA integrity_check;", json::array()).value(),
            (json{{{"integrity_check", "ok"}}}));
}

}  // namespace
}  // namespace platform::sql

namespace platform::sql {
namespace {

TEST_F(SqlServiceTest, SetAsideKeepsTheOldFileReadableAndTheNextLoadStartsEmpty) {
  const auto db = load_shell_kv();
  ASSERT_TRUE(service_.execute(db, kUpsertShellKv, {"k", "kept", 1}));

  auto aside = service_.set_aside(db, "undelivered");
  ASSERT_TRUE(aside) << aside.error();
  EXPECT_TRUE(aside.value().starts_with("tavrion-cache.db.undelivered-")) << aside.value();
  // The name is unusable until it is loaded again; set_aside does not reopen it.
  EXPECT_FALSE(service_.select(db, "SELECT 1;", json::array())) << "the set-aside database is closed";

  ASSERT_TRUE(service_.load(db));
  // sqlite_master lists the tables of a database, so a count of 0 means the new file has none, not
  // merely an empty shell_kv.
  EXPECT_EQ(select_ok(db, "SELECT count(*) AS n FROM sqlite_master;", json::array()), (json{{{"n", 0}}}));

  SqlService reader(dir_);
  // The returned name is a plain file name in the same directory, so prefixing it gives a
  // connection string that load accepts.
  const std::string kept = "sqlite:" + aside.value();
  ASSERT_TRUE(reader.load(kept));
  auto rows = reader.select(kept, "SELECT value FROM shell_kv;", json::array());
  ASSERT_TRUE(rows) << rows.error();
  EXPECT_EQ(rows.value(), (json{{{"value", "kept"}}}));

  // This often falls within the same second as the first call. The stamp would then repeat, and
  // the numeric suffix is what keeps the names apart.
  auto again = service_.set_aside(db, "undelivered");
  ASSERT_TRUE(again) << again.error();
  EXPECT_NE(again.value(), aside.value());
  // An upper-case letter or a slash makes a tag invalid. The next call has a valid tag and name
  // but no file to move, and is refused for that reason.
  EXPECT_FALSE(service_.set_aside(db, "Bad/Tag"));
  EXPECT_FALSE(service_.set_aside("sqlite:missing.db", "corrupt"));
}

}  // namespace
}  // namespace platform::sql
