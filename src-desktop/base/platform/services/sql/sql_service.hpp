#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/result.hpp"
#include "platform/services/sql/database.hpp"

namespace platform::sql {

// The page's SQL store: databases named "sqlite:<name>" live as files in one
// configuration directory. Not thread-safe: its owner runs one call at a time
// (the SQL plugin's serial queue; see platform/runtime/task_runtime.hpp).
class SqlService {
 public:
  explicit SqlService(std::filesystem::path config_dir,
                      std::chrono::milliseconds statement_deadline = kStatementDeadline);

  // Opens (creating when missing) the database of a connection string
  // "sqlite:<name>" and returns its id, the connection string itself. Loading
  // a name that is already open returns the same database.
  Result<std::string> load(std::string_view connection);

  // → {"rowsAffected", "lastInsertId"}
  Result<ExecuteResult> execute(std::string_view db, std::string_view sql, const nlohmann::json& params);
  // → [{column: value, …}, …]
  Result<nlohmann::json> select(std::string_view db, std::string_view sql, const nlohmann::json& params);

  // Runs the statements all-or-nothing in one transaction (see Database::execute_batch).
  Result<std::vector<ExecuteResult>> execute_batch(std::string_view db, const std::vector<BatchStatement>& statements);

  // Closes the database once statements running on it have finished.
  Result<void> close(std::string_view db);

  // Closes the database and renames its file (with its WAL and shared-memory
  // files) to "<name>.<tag>-<UTC time>" in the same directory, so that the next
  // load starts an empty one while the old content stays readable. `tag` is
  // lower-case letters and dashes. Returns the new file name.
  Result<std::string> set_aside(std::string_view connection, std::string_view tag);

 private:
  Result<std::shared_ptr<Database>> find(std::string_view db);

  const std::filesystem::path config_dir_;
  const std::chrono::milliseconds statement_deadline_;
  std::map<std::string, std::shared_ptr<Database>, std::less<>> open_;
};

}  // namespace platform::sql
