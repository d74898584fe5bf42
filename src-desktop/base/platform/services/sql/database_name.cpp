/*
 * Splits the "sqlite:" scheme from a connection string and joins the remaining name to the
 * configuration directory, keeping the full string as the id.
 */
#include "platform/services/sql/database_name.hpp"

namespace platform::sql {

Result<DatabaseLocation> locate_database(const std::filesystem::path& config_dir, std::string_view connection) {
  constexpr std::string_view kScheme = "sqlite:";
  if (!connection.starts_with(kScheme)) {
    return make_error("database connection string must start with \"sqlite:\": " + std::string(connection));
  }
  const std::string name(connection.substr(kScheme.size()));
  if (name.empty()) return make_error("database name is empty");
  // The explicit length 3 keeps the NUL in the searched set; without it the view would end before
  // that character.
  if (name == "." || name == ".." || name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) {
    return make_error("database name must be a plain file name: " + name);
  }
  return DatabaseLocation{.id = std::string(connection), .file = config_dir / name};
}

}  // namespace platform::sql
