#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace platform::sql {

// One statement of a batch: its SQL text and the values of its $1, $2, …
struct BatchStatement {
  std::string sql;
  nlohmann::json params;
};

// Reads the page's `statements`: an array of {"query": text, "values": array
// (optional)}. The error names the first malformed entry by its index, from 0.
[[nodiscard]] Result<std::vector<BatchStatement>> batch_statements_of(const nlohmann::json& statements);

}  // namespace platform::sql
