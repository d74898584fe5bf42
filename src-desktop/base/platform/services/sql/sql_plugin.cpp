/*
 * Exposes SqlService to the page as a table of named commands. A handler pulls its arguments out
 * of the JSON, calls the service and turns the result back into JSON, passing on the first error
 * as it stands. init builds the service and one queue, and wraps every handler so that it runs
 * through that queue. The order matters because a Database runs only one statement at a time.
 */
#include "platform/services/sql/sql_plugin.hpp"

#include "platform/app/application.hpp"
#include "platform/app/blocking_command.hpp"
#include "platform/services/sql/batch_statement.hpp"

namespace platform::sql {

namespace {

// Values that are missing or not an array count as no parameters here, whereas sql.batch refuses
// an entry whose values have the wrong type.
nlohmann::json values_of(const nlohmann::json& args) {
  if (args.contains("values") && args["values"].is_array()) return args["values"];
  return nlohmann::json::array();
}

// The conversion goes through nlohmann's own lookup, so T needs a to_json; for a batch it is the
// one for ExecuteResult, applied to each element of the vector.
template <typename T>
Result<nlohmann::json> as_json(Result<T> result) {
  if (!result) return make_error(result.error());
  return nlohmann::json(std::move(result).value());
}

}  // namespace

Result<CommandTable> SqlPlugin::init(App& app) {
  auto config_dir = app.paths().app_config_dir();
  // Without a configuration directory there is nowhere to keep databases, so init fails before
  // creating the service or the queue.
  if (!config_dir) return make_error(config_dir.error());
  service_ = std::make_shared<SqlService>(config_dir.value());
  queue_ = std::make_shared<SerialQueue>();
  // The handlers capture this local shared_ptr by value instead of this, so the service lives as
  // long as any command that may still use it.
  auto service = service_;
  using Json = nlohmann::json;

  const std::pair<const char*, BlockingCommand> table[] = {
      {"sql.load",
       [service](const Json& args) -> Result<Json> {
         auto db = string_arg(args, "db");
         if (!db) return make_error(db.error());
         return as_json(service->load(db.value()));
       }},
      {"sql.execute",
       [service](const Json& args) -> Result<Json> {
         auto db = string_arg(args, "db");
         auto query = string_arg(args, "query");
         // When both arguments are bad, the error for db is the one reported.
         if (!db || !query) return make_error(!db ? db.error() : query.error());
         auto done = service->execute(db.value(), query.value(), values_of(args));
         if (!done) return make_error(done.error());
         return Json{{"rowsAffected", done.value().rows_affected}, {"lastInsertId", done.value().last_insert_id}};
       }},
      {"sql.select",
       [service](const Json& args) -> Result<Json> {
         auto db = string_arg(args, "db");
         auto query = string_arg(args, "query");
         if (!db || !query) return make_error(!db ? db.error() : query.error());
         return service->select(db.value(), query.value(), values_of(args));
       }},
      {"sql.batch",
       [service](const Json& args) -> Result<Json> {
         auto db = string_arg(args, "db");
         if (!db) return make_error(db.error());
         // A missing "statements" becomes JSON null, which batch_statements_of refuses as not an
         // array, so it needs no check of its own.
         auto statements = batch_statements_of(args.contains("statements") ? args["statements"] : Json());
         if (!statements) return make_error(statements.error());
         return as_json(service->execute_batch(db.value(), statements.value()));
       }},
      {"sql.set_aside",
       [service](const Json& args) -> Result<Json> {
         auto db = string_arg(args, "db");
         auto tag = string_arg(args, "tag");
         if (!db || !tag) return make_error(!db ? db.error() : tag.error());
         auto name = service->set_aside(db.value(), tag.value());
         if (!name) return make_error(name.error());
         return Json{{"file", name.value()}};
       }},
      {"sql.close",
       [service](const Json& args) -> Result<Json> {
         auto db = string_arg(args, "db");
         if (!db) return make_error(db.error());
         auto closed = service->close(db.value());
         if (!closed) return make_error(closed.error());
         return Json(true);
       }},
  };
  CommandTable commands{"sql", {}};
  // All commands share one queue, so a close or set_aside cannot overlap a statement. Giving a
  // command its own queue would break the Database rule of one statement at a time.
  for (const auto& [name, work] : table) commands.commands.push_back({name, queued_command(queue_, work)});
  return commands;
}

}  // namespace platform::sql
