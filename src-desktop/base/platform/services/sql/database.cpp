#include "platform/services/sql/database.hpp"

#include <sqlite3.h>

#include <limits>
#include <optional>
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

// While a batch runs, its statements may not end the transaction that makes it
// all-or-nothing: a COMMIT in the middle would keep half of it.
struct BatchAuthorizer {
  bool refused_transaction_control = false;
};

int refuse_other_files_and_transaction_control(void* state, int action, const char* a, const char* b, const char* db,
                                               const char* trigger) {
  if (action == SQLITE_TRANSACTION) {
    static_cast<BatchAuthorizer*>(state)->refused_transaction_control = true;
    return SQLITE_DENY;
  }
  return refuse_other_files(nullptr, action, a, b, db, trigger);
}

// A row callback answers whether the statement may go on.
constexpr auto kNoRows = [](sqlite3_stmt* /*statement*/) { return true; };

// What a row takes once written for the page: its values plus a little per column.
std::size_t row_bytes(sqlite3_stmt* statement) {
  std::size_t bytes = 2;
  const int columns = sqlite3_column_count(statement);
  for (int i = 0; i < columns; ++i) {
    const int type = sqlite3_column_type(statement, i);
    const std::size_t value =
        type == SQLITE_TEXT || type == SQLITE_BLOB ? static_cast<std::size_t>(sqlite3_column_bytes(statement, i)) : 8;
    bytes += value + std::char_traits<char>::length(sqlite3_column_name(statement, i)) + 6;
  }
  return bytes;
}

}  // namespace

void to_json(nlohmann::json& out, const ExecuteResult& result) {
  out = {{"rowsAffected", result.rows_affected}, {"lastInsertId", result.last_insert_id}};
}

void Database::Close::operator()(sqlite3* connection) const noexcept { sqlite3_close_v2(connection); }

Database::Database(std::unique_ptr<sqlite3, Close> connection, std::chrono::milliseconds deadline,
                   SelectLimits select_limits)
    : connection_(std::move(connection)), deadline_(deadline), select_limits_(select_limits) {
  sqlite3_progress_handler(connection_.get(), kProgressSteps, past_deadline, this);
}

int Database::past_deadline(void* self) {
  return std::chrono::steady_clock::now() >= static_cast<Database*>(self)->stop_at_ ? 1 : 0;
}

// Prepares and binds, then calls `on_row` for every row; stops at the first
// error or at the deadline.
template <typename OnRow>
Result<void> Database::run(std::string_view sql, const nlohmann::json& params, OnRow&& on_row) {
  stop_at_ = std::chrono::steady_clock::now() + deadline_;
  auto statement = prepare(connection_.get(), sql);
  if (!statement) return Error{statement.error()};
  if (auto bound = bind_parameters(statement.value().get(), params); !bound) return bound;
  return step_to_end(statement.value().get(), on_row);
}

Result<void> Database::step_to_end(sqlite3_stmt* statement, const auto& on_row) {
  for (;;) {
    const int status = sqlite3_step(statement);
    if (status == SQLITE_DONE) return {};
    if ((status & 0xff) == SQLITE_INTERRUPT) {
      return make_error("statement stopped: it ran longer than " + std::to_string(deadline_.count()) + " ms");
    }
    if (status != SQLITE_ROW) return sqlite_error(connection_.get());
    if (!on_row(statement)) return {};
  }
}

Database::~Database() = default;

Result<std::shared_ptr<Database>> Database::open(const std::filesystem::path& file, std::chrono::milliseconds deadline,
                                                 SelectLimits select_limits) {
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
  return std::shared_ptr<Database>(new Database(std::move(connection), deadline, select_limits));
}

Result<ExecuteResult> Database::execute(std::string_view sql, const nlohmann::json& params) {
  sqlite3* db = connection_.get();
  // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE, so a
  // statement that changed nothing (DDL, SELECT) must not report it again.
  const std::int64_t total_before = sqlite3_total_changes64(db);
  if (auto ran = run(sql, params, kNoRows); !ran) return Error{ran.error()};
  const bool changed = sqlite3_total_changes64(db) != total_before;
  return ExecuteResult{.rows_affected = changed ? sqlite3_changes64(db) : 0,
                       .last_insert_id = sqlite3_last_insert_rowid(db)};
}

Result<nlohmann::json> Database::select(std::string_view sql, const nlohmann::json& params) {
  nlohmann::json rows = nlohmann::json::array();
  std::size_t bytes = 0;
  std::optional<std::string> too_much;
  auto collect = [&](sqlite3_stmt* statement) {
    bytes += row_bytes(statement);
    if (rows.size() >= select_limits_.max_rows) {
      too_much = "more than " + std::to_string(select_limits_.max_rows) + " rows";
    } else if (bytes > select_limits_.max_bytes) {
      too_much = "more than " + std::to_string(select_limits_.max_bytes) + " bytes";
    } else {
      rows.push_back(read_row(statement));
    }
    return !too_much;
  };
  if (auto ran = run(sql, params, collect); !ran) return Error{ran.error()};
  if (too_much) return make_error("select result too large: " + *too_much + "; narrow the query or page it with LIMIT");
  return rows;
}

Result<std::vector<ExecuteResult>> Database::execute_batch(const std::vector<BatchStatement>& statements) {
  std::vector<ExecuteResult> results;
  if (statements.empty()) return results;
  results.reserve(statements.size());
  if (auto begun = run("BEGIN IMMEDIATE;", nullptr, kNoRows); !begun) {
    return make_error("cannot start the batch: " + begun.error());
  }
  auto outcome = run_batch_statements(statements, results);
  if (outcome) {
    auto committed = run("COMMIT;", nullptr, kNoRows);
    if (committed) return results;
    outcome = make_error("the batch could not be committed, nothing was written: " + committed.error());
  }
  // Some failures (an interrupt, a full disk) have already rolled the transaction back.
  if (sqlite3_get_autocommit(connection_.get()) == 0) {
    if (auto rolled_back = run("ROLLBACK;", nullptr, kNoRows); !rolled_back) {
      return make_error(outcome.error() + " (and the rollback failed: " + rolled_back.error() + ")");
    }
  }
  return Error{outcome.error()};
}

// Runs the batch's statements inside its open transaction. A statement whose
// text is the previous one's is reset and bound again rather than prepared anew.
Result<void> Database::run_batch_statements(const std::vector<BatchStatement>& statements,
                                            std::vector<ExecuteResult>& results) {
  sqlite3* db = connection_.get();
  BatchAuthorizer authorizer;
  sqlite3_set_authorizer(db, refuse_other_files_and_transaction_control, &authorizer);
  struct RestoreAuthorizer {
    sqlite3* db;
    ~RestoreAuthorizer() { sqlite3_set_authorizer(db, refuse_other_files, nullptr); }
  } restore{db};

  StatementPtr statement;
  const std::string* prepared_sql = nullptr;
  for (std::size_t index = 0; index < statements.size(); ++index) {
    const auto& [sql, params] = statements[index];
    const auto failed = [&](const std::string& why) {
      return make_error("statement " + std::to_string(index) + " of the batch failed, nothing was written: " + why);
    };
    stop_at_ = std::chrono::steady_clock::now() + deadline_;
    if (prepared_sql != nullptr && *prepared_sql == sql) {
      sqlite3_reset(statement.get());
    } else {
      auto prepared = prepare(db, sql);
      if (!prepared) {
        return failed(authorizer.refused_transaction_control
                          ? "a batch runs in a transaction of its own; BEGIN, COMMIT and ROLLBACK cannot be part of it"
                          : prepared.error());
      }
      statement = std::move(prepared).value();
      prepared_sql = &sql;
    }
    if (auto bound = bind_parameters(statement.get(), params); !bound) return failed(bound.error());
    const std::int64_t total_before = sqlite3_total_changes64(db);
    if (auto stepped = step_to_end(statement.get(), kNoRows); !stepped) return failed(stepped.error());
    const bool changed = sqlite3_total_changes64(db) != total_before;
    results.push_back(
        {.rows_affected = changed ? sqlite3_changes64(db) : 0, .last_insert_id = sqlite3_last_insert_rowid(db)});
  }
  return {};
}

}  // namespace platform::sql
