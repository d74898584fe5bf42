#pragma once

#include <memory>

#include "platform/app/plugin.hpp"
#include "platform/runtime/serial_queue.hpp"
#include "platform/services/sql/sql_service.hpp"

namespace platform::sql {

// The SQL bridge for the page: sql.load / sql.execute / sql.select /
// sql.batch / sql.close.
// Databases live in the application configuration directory; statements run
// off the main thread, in the order the page sent them.
class SqlPlugin final : public Plugin {
 public:
  std::string name() const override { return "sql"; }
  Result<CommandTable> init(App& app) override;

 private:
  std::shared_ptr<SqlService> service_;
  std::shared_ptr<SerialQueue> queue_;
};

}  // namespace platform::sql
