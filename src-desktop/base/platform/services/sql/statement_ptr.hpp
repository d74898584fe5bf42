/*
 * Ties a prepared SQLite statement to a unique_ptr, which finalizes it when destroyed or reset.
 */
#pragma once

#include <sqlite3.h>

#include <memory>

namespace platform::sql {

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};

using StatementPtr = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

}  // namespace platform::sql
