// The SQL service against the same statements run directly with the SQLite C
// API on an identically configured connection (WAL, same file system).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/sql/sql_service.hpp"
#include "service_bench_dir.hpp"

namespace {

using nlohmann::json;
using platform::sql::SqlService;

// The service takes this name with its prefix; the native benchmarks open plain bench.db in their
// own scratch directory.
constexpr const char* kDb = "sqlite:bench.db";
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS shell_kv (key TEXT PRIMARY KEY, value TEXT NOT NULL, updated_at INTEGER NOT NULL);";
// A key that exists is updated in place, so repeated rounds over the same keys rewrite rows and
// the table stops growing after the first round.
constexpr const char* kUpsert =
    "INSERT INTO shell_kv (key, value, updated_at) VALUES ($1, $2, $3) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value, updated_at = excluded.updated_at;";
constexpr const char* kSelect = "SELECT value FROM shell_kv WHERE key = $1;";
const std::string kValue = R"({"theme":"dark","tokens":{"primary":"#123456","radius":8}})";

// A failing statement would make the figures measure failures.
template <typename Outcome>
void require(const Outcome& outcome) {
  if (!outcome) throw std::runtime_error(outcome.error());
}

// sqlite3_close_v2 accepts a connection that still has unfinalized statements and defers the close
// until they are gone, so the order in which Db and Statement objects die is not critical.
struct Close {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Db = std::unique_ptr<sqlite3, Close>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Opens the native side's connection in WAL mode and creates the table. SQLite usually hands back
// a handle even when opening fails, and that handle must be closed too, so it goes into the owning
// Db at once. NOMUTEX drops the connection's own lock, which requires that no two threads use it
// at the same time.
Db open_native(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  Db db(raw);
  sqlite3_busy_timeout(db.get(), 5000);
  sqlite3_exec(db.get(), "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db.get(), kCreate, nullptr, nullptr, nullptr);
  return db;
}

// Length -1 makes SQLite read the text up to its terminating null. The returned owner finalizes
// the statement when it goes out of scope.
Statement prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  return Statement(raw);
}

// Compiles, runs and finalizes a statement per call, so the native figures include the SQL
// compilation for each row. Outside a BEGIN the step commits by itself.
void native_upsert(sqlite3* db, const std::string& key, std::int64_t at) {
  auto statement = prepare(db, kUpsert);
  sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(statement.get(), 2, kValue.data(), static_cast<int>(kValue.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(statement.get(), 3, at);
  sqlite3_step(statement.get());
}

// For example, key_of(7) gives mfe_layout_theme__layout7.
std::string key_of(int i) { return "mfe_layout_theme__layout" + std::to_string(i); }

void BM_SelectOneRow_Service(benchmark::State& state) {
  BenchDir dir("sql-bench");
  SqlService service(dir.path());
  require(service.load(kDb));
  require(service.execute(kDb, kCreate, json::array()));
  // The 100 rows are written before the timed loop starts, so their cost stays out of the figure.
  for (int i = 0; i < 100; ++i) require(service.execute(kDb, kUpsert, {key_of(i), kValue, i}));
  int i = 0;
  for (auto _ : state) {
    // The index wraps at 100: iteration 100 asks for layout0 again, so each lookup hits a row that
    // was seeded.
    auto rows = service.select(kDb, kSelect, json::array({key_of(i++ % 100)}));
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_SelectOneRow_Service)->Unit(benchmark::kMicrosecond);

void BM_SelectOneRow_Native(benchmark::State& state) {
  // Declared before the connection and so destroyed after it: the database is closed before its
  // directory is removed.
  BenchDir dir("sql-bench");
  Db db = open_native(dir.path() / "bench.db");
  for (int i = 0; i < 100; ++i) native_upsert(db.get(), key_of(i), i);
  int i = 0;
  for (auto _ : state) {
    const std::string key = key_of(i++ % 100);
    auto statement = prepare(db.get(), kSelect);
    sqlite3_bind_text(statement.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The key is the primary key, so the first step yields the row and the second ends the loop.
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
      // SQLite's text pointer is valid only until the next step or the finalize, so the value is
      // copied out, as a real caller would have to do.
      std::string value(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(statement.get(), 0)));
      benchmark::DoNotOptimize(value);
    }
  }
}
BENCHMARK(BM_SelectOneRow_Native)->Unit(benchmark::kMicrosecond);

void BM_Insert1000InTransaction_Service(benchmark::State& state) {
  BenchDir dir("sql-bench");
  SqlService service(dir.path());
  require(service.load(kDb));
  require(service.execute(kDb, kCreate, json::array()));
  // Written as updated_at, so a later round really changes the rows it meets again. The first
  // round inserts 1,000 rows, the following ones take the conflict branch.
  std::int64_t round = 0;
  for (auto _ : state) {
    require(service.execute(kDb, "BEGIN;", json::array()));
    for (int i = 0; i < 1000; ++i) require(service.execute(kDb, kUpsert, {key_of(i), kValue, round}));
    require(service.execute(kDb, "COMMIT;", json::array()));
    ++round;
  }
  // Counts rows, not transactions: 5 iterations report 5,000 items.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Insert1000InTransaction_Service)->Unit(benchmark::kMillisecond);

// The same 1,000 upserts as one batch of the service (what sql.batch runs).
void BM_Insert1000Batch_Service(benchmark::State& state) {
  BenchDir dir("sql-bench");
  SqlService service(dir.path());
  service.load(kDb);
  service.execute(kDb, kCreate, json::array());
  std::int64_t round = 0;
  for (auto _ : state) {
    // Built inside the timed loop, so the figure includes assembling the 1,000 statements and
    // their parameters.
    std::vector<platform::sql::BatchStatement> batch;
    batch.reserve(1000);
    for (int i = 0; i < 1000; ++i) batch.push_back({kUpsert, {key_of(i), kValue, round}});
    auto done = service.execute_batch(kDb, batch);
    if (!done) state.SkipWithError(done.error().c_str());
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Insert1000Batch_Service)->Unit(benchmark::kMillisecond);

void BM_Insert1000InTransaction_Native(benchmark::State& state) {
  BenchDir dir("sql-bench");
  Db db = open_native(dir.path() / "bench.db");
  std::int64_t round = 0;
  for (auto _ : state) {
    // The explicit transaction gives the 1,000 upserts a single commit; without it each row would
    // pay for its own.
    sqlite3_exec(db.get(), "BEGIN;", nullptr, nullptr, nullptr);
    for (int i = 0; i < 1000; ++i) native_upsert(db.get(), key_of(i), round);
    sqlite3_exec(db.get(), "COMMIT;", nullptr, nullptr, nullptr);
    ++round;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Insert1000InTransaction_Native)->Unit(benchmark::kMillisecond);

// One outbox row per transaction, durable at commit (WAL, synchronous=FULL): the
// plain SQLite insert that the outbox's enqueue through the bridge is measured
// against. Table and statement as the outbox library writes them.
constexpr const char* kOutboxCreate =
    "CREATE TABLE IF NOT EXISTS outbox_operations (id INTEGER PRIMARY KEY AUTOINCREMENT, stream TEXT NOT NULL, "
    "method TEXT NOT NULL, service TEXT NOT NULL, path TEXT NOT NULL, body TEXT NOT NULL, idempotency_key TEXT NOT "
    "NULL UNIQUE, created_at INTEGER NOT NULL, state TEXT NOT NULL DEFAULT 'pending', attempts INTEGER NOT NULL "
    "DEFAULT 0, next_attempt_at INTEGER NOT NULL DEFAULT 0, last_status INTEGER, last_error TEXT, answer TEXT, "
    "delivered_at INTEGER);";
// $7 is used twice, so next_attempt_at starts equal to created_at. A repeated idempotency key is
// skipped without an error.
constexpr const char* kOutboxInsert =
    "INSERT INTO outbox_operations (stream, method, service, path, body, idempotency_key, created_at, "
    "next_attempt_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $7) ON CONFLICT (idempotency_key) DO NOTHING;";
const std::string kSaleBody =
    R"({"operatorId":"op-bruno","soldAt":"2026-12-17T12:00:00.000Z","items":[{"sku":"1001","quantity":3,"unitPriceCents":100},{"sku":"3001","quantity":1,"unitPriceCents":500}],"totalCents":800})";

void BM_OutboxInsertDurable_Native(benchmark::State& state) {
  BenchDir dir("outbox-bench");
  Db db = open_native(dir.path() / "outbox.db");
  sqlite3_exec(db.get(), "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db.get(), kOutboxCreate, nullptr, nullptr, nullptr);
  // Compiled once and reused, unlike in native_upsert, so the loop measures the insert and its
  // commit and not the SQL compilation.
  auto statement = prepare(db.get(), kOutboxInsert);
  std::int64_t n = 0;
  for (auto _ : state) {
    // A new key per iteration keeps the unique constraint from turning the insert into a skipped
    // one that writes no row.
    const std::string key = "bench-key-" + std::to_string(n++);
    // A statement that has been stepped must be reset before it accepts new bindings. On the first
    // pass the reset has no effect.
    sqlite3_reset(statement.get());
    // String literals outlive the statement, so SQLITE_STATIC lets SQLite use them without a copy.
    // The same holds for kSaleBody, but key dies with the iteration while its binding remains,
    // hence SQLITE_TRANSIENT there.
    for (auto [index, text] : {std::pair{1, "sales"}, {2, "POST"}, {3, "pdv-sales"}, {4, "/api/sales"}}) {
      sqlite3_bind_text(statement.get(), index, text, -1, SQLITE_STATIC);
    }
    sqlite3_bind_text(statement.get(), 5, kSaleBody.data(), static_cast<int>(kSaleBody.size()), SQLITE_STATIC);
    sqlite3_bind_text(statement.get(), 6, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // n was already incremented for the key, so bench-key-0 is stored with created_at 1.
    sqlite3_bind_int64(statement.get(), 7, n);
    if (sqlite3_step(statement.get()) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db.get()));
  }
}
BENCHMARK(BM_OutboxInsertDurable_Native)->Unit(benchmark::kMicrosecond);

}  // namespace
