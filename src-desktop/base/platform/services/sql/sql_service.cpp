/*
 * Keeps a map of open databases keyed by connection string and runs each call against the entry it
 * names. load fills the map, close and set_aside take entries out, and the statement calls go
 * through find, so a name must be loaded before SQL can run on it. Failures come back as error
 * results that carry a message. No lock guards the map, so calls must not overlap.
 */
#include "platform/services/sql/sql_service.hpp"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/services/sql/database_name.hpp"

namespace platform::sql {

SqlService::SqlService(std::filesystem::path config_dir, std::chrono::milliseconds statement_deadline)
    : config_dir_(std::move(config_dir)), statement_deadline_(statement_deadline) {}

Result<std::string> SqlService::load(std::string_view connection) {
  auto location = locate_database(config_dir_, connection);
  if (!location) return Error{location.error()};

  // Checked before the disk is touched: a second load keeps the existing connection and with it
  // its temporary tables and any open transaction.
  if (open_.contains(location.value().id)) return location.value().id;

  std::error_code ec;
  std::filesystem::create_directories(config_dir_, ec);
  if (ec) return make_error("cannot create directory " + config_dir_.string() + ": " + ec.message());
  auto database = Database::open(location.value().file, statement_deadline_);
  if (!database) return Error{database.error()};
  // Reached only after a successful open, so a failed load leaves no entry behind.
  open_.emplace(location.value().id, std::move(database).value());
  return location.value().id;
}

Result<std::shared_ptr<Database>> SqlService::find(std::string_view db) {
  const auto found = open_.find(db);
  if (found == open_.end()) return make_error("database not loaded: " + std::string(db));
  // Hands out a shared pointer, so the database outlives the call using it even if its map entry
  // goes.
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

namespace {

constexpr std::size_t kMaxTagLength = 24;

bool valid_tag(std::string_view tag) {
  return !tag.empty() && tag.size() <= kMaxTagLength &&
         std::ranges::all_of(tag, [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

// Gives the form YYYYMMDDTHHMMSSZ: 16 characters, no colons or slashes, well within the 32-byte
// buffer.
std::string utc_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

}  // namespace

Result<std::string> SqlService::set_aside(std::string_view connection, std::string_view tag) {
  // Runs first because the tag becomes part of a file name: letters and dashes cannot add a path
  // separator or a dot.
  if (!valid_tag(tag)) return make_error("set-aside tag must be 1 to 24 lower-case letters or dashes");
  auto location = locate_database(config_dir_, connection);
  if (!location) return Error{location.error()};
  const auto& file = location.value().file;
  // The connection has to be gone before its files are renamed. A failure further down leaves the
  // database closed, so callers must load it again.
  if (const auto found = open_.find(location.value().id); found != open_.end()) open_.erase(found);

  std::error_code ec;
  if (!std::filesystem::exists(file, ec))
    return make_error("no database file to set aside: " + file.filename().string());
  const std::string base = file.filename().string() + "." + std::string(tag) + "-" + utc_stamp();
  std::string name = base;
  // Two calls in one second share a base name, and rename would replace an existing file on POSIX.
  // The second call therefore gets "-2", the third "-3".
  for (int n = 2; std::filesystem::exists(config_dir_ / name, ec); ++n) name = base + "-" + std::to_string(n);

  // Closing above folded the WAL into the file; what is left of it moves along.
  for (const char* suffix : {"-wal", "-shm"}) {
    const auto side = std::filesystem::path(file.string() + suffix);
    // A missing side file is normal: exists then returns false with ec cleared, so the check below
    // passes.
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, config_dir_ / (name + suffix), ec);
    if (ec) return make_error("cannot set " + side.filename().string() + " aside: " + ec.message());
  }
  std::filesystem::rename(file, config_dir_ / name, ec);
  if (ec) return make_error("cannot set " + file.filename().string() + " aside: " + ec.message());
  return name;
}

}  // namespace platform::sql
