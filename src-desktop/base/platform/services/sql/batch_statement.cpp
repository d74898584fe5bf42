/*
 * Checks the JSON of a batch entry by entry and copies it into BatchStatement values. The first
 * bad entry ends the parse with an error, so a caller never gets part of a batch.
 */
#include "platform/services/sql/batch_statement.hpp"

namespace platform::sql {

Result<std::vector<BatchStatement>> batch_statements_of(const nlohmann::json& statements) {
  if (!statements.is_array()) return make_error("invalid args: statements must be an array of {query, values}");
  std::vector<BatchStatement> batch;
  batch.reserve(statements.size());
  for (std::size_t index = 0; index < statements.size(); ++index) {
    const auto& entry = statements[index];
    const std::string where = "invalid args: statement " + std::to_string(index) + " of the batch ";
    if (!entry.is_object()) return make_error(where + "is not an object {query, values}");
    const auto query = entry.find("query");
    if (query == entry.end() || !query->is_string()) return make_error(where + "has no query text");
    const auto values = entry.find("values");
    // An explicit null passes here and is handed on as null, while a missing "values" becomes an
    // empty array below.
    if (values != entry.end() && !values->is_null() && !values->is_array()) {
      return make_error(where + "has values that are not an array");
    }
    batch.push_back({query->get<std::string>(), values != entry.end() ? *values : nlohmann::json::array()});
  }
  return batch;
}

}  // namespace platform::sql
