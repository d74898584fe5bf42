#include "platform/services/sql/sql_plugin.hpp"

#include "platform/app/application.hpp"
#include "platform/app/queued_command.hpp"

namespace platform::sql {

namespace {

nlohmann::json values_of(const nlohmann::json& args) {
  if (args.contains("values") && args["values"].is_array()) return args["values"];
  return nlohmann::json::array();
}

template <typename T>
Result<nlohmann::json> as_json(Result<T> result) {
  if (!result) return make_error(result.error());
  return nlohmann::json(std::move(result).value());
}

}  // namespace

Result<void> SqlPlugin::init(App& app) {
  auto config_dir = app.paths().app_config_dir();
  if (!config_dir) return make_error(config_dir.error());
  service_ = std::make_shared<SqlService>(config_dir.value());
  queue_ = std::make_shared<SerialQueue>();
  auto service = service_;
  auto& commands = app.commands();

  auto added = add_queued_command(commands, "sql.load", queue_, [service](const nlohmann::json& args) {
    auto db = string_arg(args, "db");
    if (!db) return Result<nlohmann::json>(make_error(db.error()));
    return as_json(service->load(db.value()));
  });
  if (!added) return added;

  added = add_queued_command(commands, "sql.execute", queue_, [service](const nlohmann::json& args) {
    auto db = string_arg(args, "db");
    auto query = string_arg(args, "query");
    if (!db || !query) return Result<nlohmann::json>(make_error(!db ? db.error() : query.error()));
    auto done = service->execute(db.value(), query.value(), values_of(args));
    if (!done) return Result<nlohmann::json>(make_error(done.error()));
    return Result<nlohmann::json>(
        nlohmann::json{{"rowsAffected", done.value().rows_affected}, {"lastInsertId", done.value().last_insert_id}});
  });
  if (!added) return added;

  added = add_queued_command(commands, "sql.select", queue_, [service](const nlohmann::json& args) {
    auto db = string_arg(args, "db");
    auto query = string_arg(args, "query");
    if (!db || !query) return Result<nlohmann::json>(make_error(!db ? db.error() : query.error()));
    return service->select(db.value(), query.value(), values_of(args));
  });
  if (!added) return added;

  return add_queued_command(commands, "sql.close", queue_, [service](const nlohmann::json& args) {
    auto db = string_arg(args, "db");
    if (!db) return Result<nlohmann::json>(make_error(db.error()));
    auto closed = service->close(db.value());
    if (!closed) return Result<nlohmann::json>(make_error(closed.error()));
    return Result<nlohmann::json>(nlohmann::json(true));
  });
}

}  // namespace platform::sql
