#include "platform/services/sql/sql_service.hpp"

#include <system_error>
#include <utility>

#include "platform/services/sql/database_name.hpp"

namespace platform::sql {

SqlService::SqlService(std::filesystem::path config_dir, std::chrono::milliseconds statement_deadline)
    : config_dir_(std::move(config_dir)), statement_deadline_(statement_deadline) {}

Result<std::string> SqlService::load(std::string_view connection) {
  auto location = locate_database(config_dir_, connection);
  if (!location) return Error{location.error()};

  if (open_.contains(location.value().id)) return location.value().id;

  std::error_code ec;
  std::filesystem::create_directories(config_dir_, ec);
  if (ec) return make_error("cannot create directory " + config_dir_.string() + ": " + ec.message());
  auto database = Database::open(location.value().file, statement_deadline_);
  if (!database) return Error{database.error()};
  open_.emplace(location.value().id, std::move(database).value());
  return location.value().id;
}

Result<std::shared_ptr<Database>> SqlService::find(std::string_view db) {
  const auto found = open_.find(db);
  if (found == open_.end()) return make_error("database not loaded: " + std::string(db));
  return found->second;
}

Result<ExecuteResult> SqlService::execute(std::string_view db, std::string_view sql, const nlohmann::json& params) {
  auto database = find(db);
  if (!database) return Error{database.error()};
  return database.value()->execute(sql, params);
}

Result<nlohmann::json> SqlService::select(std::string_view db, std::string_view sql, const nlohmann::json& params) {
  auto database = find(db);
  if (!database) return Error{database.error()};
  return database.value()->select(sql, params);
}

Result<std::vector<ExecuteResult>> SqlService::execute_batch(std::string_view db,
                                                             const std::vector<BatchStatement>& statements) {
  auto database = find(db);
  if (!database) return Error{database.error()};
  return database.value()->execute_batch(statements);
}

Result<void> SqlService::close(std::string_view db) {
  const auto found = open_.find(db);
  if (found == open_.end()) return make_error("database not loaded: " + std::string(db));
  open_.erase(found);
  return {};
}

}  // namespace platform::sql
