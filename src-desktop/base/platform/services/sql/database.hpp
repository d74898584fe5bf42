#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"
#include "platform/services/sql/batch_statement.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::sql {

struct ExecuteResult {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

// {"rowsAffected": …, "lastInsertId": …}
void to_json(nlohmann::json& out, const ExecuteResult& result);

// The longest one statement may run before it is stopped.
inline constexpr std::chrono::milliseconds kStatementDeadline{std::chrono::seconds(10)};

// How much one select may return. The rows travel to the page as one text, so
// they share the fetch bridge's 32 MiB bound; 100,000 rows is past any list a
// screen shows, yet stops a runaway query long before it fills memory.
struct SelectLimits {
  std::size_t max_rows = 100'000;
  std::size_t max_bytes = 32 * 1024 * 1024;
};

// One open SQLite database file in WAL mode. Not thread-safe: its owner runs
// one statement at a time (the connection is opened without SQLite's own
// mutex). A statement still running at its
// deadline is interrupted and fails; the database stays usable.
class Database {
 public:
  static Result<std::shared_ptr<Database>> open(const std::filesystem::path& file,
                                                std::chrono::milliseconds deadline = kStatementDeadline,
                                                SelectLimits select_limits = {});

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Runs one statement with $1, $2, … bound from `params` (see bind_parameters).
  // rowsAffected counts the rows this statement inserted, updated or deleted.
  Result<ExecuteResult> execute(std::string_view sql, const nlohmann::json& params);
  // Runs one statement and returns its rows as an array of objects; past the
  // select limits it stops and fails, returning no rows.
  Result<nlohmann::json> select(std::string_view sql, const nlohmann::json& params);
  // Runs every statement in one transaction (BEGIN IMMEDIATE … COMMIT), each
  // with its own deadline; at the first failure nothing is kept and the error
  // names that statement by its index, from 0. Statements may not begin, end
  // or roll back the transaction themselves.
  Result<std::vector<ExecuteResult>> execute_batch(const std::vector<BatchStatement>& statements);

 private:
  struct Close {
    void operator()(sqlite3* connection) const noexcept;
  };
  Database(std::unique_ptr<sqlite3, Close> connection, std::chrono::milliseconds deadline, SelectLimits select_limits);
  template <typename OnRow>
  Result<void> run(std::string_view sql, const nlohmann::json& params, OnRow&& on_row);
  static int past_deadline(void* self);
  Result<void> step_to_end(sqlite3_stmt* statement, const auto& on_row);
  Result<void> run_batch_statements(const std::vector<BatchStatement>& statements, std::vector<ExecuteResult>& results);

  std::unique_ptr<sqlite3, Close> connection_;
  const std::chrono::milliseconds deadline_;
  const SelectLimits select_limits_;
  std::chrono::steady_clock::time_point stop_at_;
};

}  // namespace platform::sql
