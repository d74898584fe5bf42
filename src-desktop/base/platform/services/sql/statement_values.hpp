#pragma once

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "platform/core/result.hpp"

namespace platform::sql {

// Binds `params` (a JSON array, or null for none) to the statement's
// placeholders, which must be written $1, $2, …: $N takes params[N-1], in any
// order and as often as it appears. Every placeholder needs a value and every
// value a placeholder. null → NULL, boolean → 0/1, integer → INTEGER,
// other number → REAL, string → TEXT, array of 0..255 → BLOB.
Result<void> bind_parameters(sqlite3_stmt* statement, const nlohmann::json& params);

// The current row as an object keyed by column name: INTEGER and REAL →
// number, TEXT → string, NULL → null, BLOB → binary (bytes in the page).
nlohmann::json read_row(sqlite3_stmt* statement);

}  // namespace platform::sql
