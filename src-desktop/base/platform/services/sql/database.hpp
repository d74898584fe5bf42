#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/result.hpp"

struct sqlite3;

namespace platform::sql {

struct ExecuteResult {
  std::int64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

// {"rowsAffected": …, "lastInsertId": …}
void to_json(nlohmann::json& out, const ExecuteResult& result);

// One open SQLite database file in WAL mode. Thread-safe: statements run one
// at a time under the database's own lock.
class Database {
 public:
  static Result<std::shared_ptr<Database>> open(const std::filesystem::path& file);

  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Runs one statement with $1, $2, … bound from `params` (see bind_parameters).
  // rowsAffected counts the rows this statement inserted, updated or deleted.
  Result<ExecuteResult> execute(std::string_view sql, const nlohmann::json& params);
  // Runs one statement and returns its rows as an array of objects.
  Result<nlohmann::json> select(std::string_view sql, const nlohmann::json& params);

 private:
  struct Close {
    void operator()(sqlite3* connection) const noexcept;
  };
  explicit Database(std::unique_ptr<sqlite3, Close> connection);

  std::mutex lock_;
  std::unique_ptr<sqlite3, Close> connection_;
};

}  // namespace platform::sql
