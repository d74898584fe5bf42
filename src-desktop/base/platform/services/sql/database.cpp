#include "platform/services/sql/database.hpp"

#include <sqlite3.h>

#include <limits>
#include <string>

#include "platform/services/sql/statement_ptr.hpp"
#include "platform/services/sql/statement_values.hpp"

namespace platform::sql {
namespace {

constexpr int kBusyTimeoutMs = 5000;

Error sqlite_error(sqlite3* connection) { return make_error(sqlite3_errmsg(connection)); }

// Prepares the single statement in `sql`. Text after it may only be
// whitespace or comments: a second statement would run unseen by the caller.
Result<StatementPtr> prepare(sqlite3* connection, std::string_view sql) {
  if (sql.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return make_error("SQL text is too long");
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()), &raw, &tail) != SQLITE_OK) {
    return sqlite_error(connection);
  }
  StatementPtr statement(raw);
  if (statement == nullptr) return make_error("no SQL statement given");

  const auto rest = static_cast<int>(sql.data() + sql.size() - tail);
  sqlite3_stmt* next = nullptr;
  const int status = sqlite3_prepare_v2(connection, tail, rest, &next, nullptr);
  StatementPtr next_statement(next);
  if (status != SQLITE_OK || next_statement != nullptr) return make_error("only one SQL statement may be run per call");
  return statement;
}

// How many virtual-machine steps run between two looks at the clock.
constexpr int kProgressSteps = 10000;

Result<void> exec(sqlite3* connection, const char* sql) {
  if (sqlite3_exec(connection, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlite_error(connection);
  return {};
}

// The page's SQL must not reach files outside its own database: ATTACH and
// VACUUM INTO could create or read any file the user can.
int refuse_other_files(void* /*unused*/, int action, const char* /*a*/, const char* /*b*/, const char* /*db*/,
                       const char* /*trigger*/) {
  return action == SQLITE_ATTACH ? SQLITE_DENY : SQLITE_OK;
}

}  // namespace

void to_json(nlohmann::json& out, const ExecuteResult& result) {
  out = {{"rowsAffected", result.rows_affected}, {"lastInsertId", result.last_insert_id}};
}

void Database::Close::operator()(sqlite3* connection) const noexcept { sqlite3_close_v2(connection); }

Database::Database(std::unique_ptr<sqlite3, Close> connection, std::chrono::milliseconds deadline)
    : connection_(std::move(connection)), deadline_(deadline) {
  sqlite3_progress_handler(connection_.get(), kProgressSteps, past_deadline, this);
}

int Database::past_deadline(void* self) {
  return std::chrono::steady_clock::now() >= static_cast<Database*>(self)->stop_at_ ? 1 : 0;
}

// Prepares and binds, then calls `on_row` for every row; stops at the first
// error or at the deadline.
template <typename OnRow>
Result<void> Database::run(std::string_view sql, const nlohmann::json& params, OnRow&& on_row) {
  sqlite3* connection = connection_.get();
  stop_at_ = std::chrono::steady_clock::now() + deadline_;
  auto statement = prepare(connection, sql);
  if (!statement) return Error{statement.error()};
  if (auto bound = bind_parameters(statement.value().get(), params); !bound) return bound;
  for (;;) {
    const int status = sqlite3_step(statement.value().get());
    if (status == SQLITE_DONE) return {};
    if ((status & 0xff) == SQLITE_INTERRUPT) {
      return make_error("statement stopped: it ran longer than " + std::to_string(deadline_.count()) + " ms");
    }
    if (status != SQLITE_ROW) return sqlite_error(connection);
    on_row(statement.value().get());
  }
}

Database::~Database() = default;

Result<std::shared_ptr<Database>> Database::open(const std::filesystem::path& file,
                                                 std::chrono::milliseconds deadline) {
  sqlite3* raw = nullptr;
  const int status =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  std::unique_ptr<sqlite3, Close> connection(raw);  // a handle comes back even when the open fails
  if (status != SQLITE_OK) {
    if (connection == nullptr) return make_error("out of memory opening " + file.string());
    return make_error("cannot open database " + file.string() + ": " + sqlite3_errmsg(connection.get()));
  }
  sqlite3* db = connection.get();
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_set_authorizer(db, refuse_other_files, nullptr);
  if (auto wal = exec(db, "PRAGMA journal_mode=WAL;"); !wal) {
    return make_error("cannot switch " + file.string() + " to WAL mode: " + wal.error());
  }
  return std::shared_ptr<Database>(new Database(std::move(connection), deadline));
}

Result<ExecuteResult> Database::execute(std::string_view sql, const nlohmann::json& params) {
  sqlite3* db = connection_.get();
  // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE, so a
  // statement that changed nothing (DDL, SELECT) must not report it again.
  const std::int64_t total_before = sqlite3_total_changes64(db);
  if (auto ran = run(sql, params, [](sqlite3_stmt*) {}); !ran) return Error{ran.error()};
  const bool changed = sqlite3_total_changes64(db) != total_before;
  return ExecuteResult{.rows_affected = changed ? sqlite3_changes64(db) : 0,
                       .last_insert_id = sqlite3_last_insert_rowid(db)};
}

Result<nlohmann::json> Database::select(std::string_view sql, const nlohmann::json& params) {
  nlohmann::json rows = nlohmann::json::array();
  auto collect = [&](sqlite3_stmt* statement) { rows.push_back(read_row(statement)); };
  if (auto ran = run(sql, params, collect); !ran) return Error{ran.error()};
  return rows;
}

}  // namespace platform::sql
