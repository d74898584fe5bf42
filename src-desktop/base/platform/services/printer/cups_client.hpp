#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "platform/core/result.hpp"
#include "platform/services/printer/printer_status.hpp"

// The system's print service (CUPS) through libcups. Every call blocks: run it off the main thread.
namespace platform::printer::cups {

// `{"service": "running"|"unavailable", "message": …, "printers": [{name, isDefault, state, acceptingJobs,
// makeAndModel, info, location, media}]}`; an unreachable scheduler is an answer, not an error.
nlohmann::json list_printers();

// One printer as in `list_printers`, or "unknown-printer: …" / "no-printer: …".
Result<nlohmann::json> printer_state(const std::string& name);

// Refuses a queue that does not exist, is stopped or rejects jobs; maps what the queue reports about its paper.
Result<void> check_queue(const std::string& name);

// Sends `bytes` as one raw job (no filters); answers the job id.
Result<int> submit_raw(const std::string& name, const std::string& title, std::span<const std::uint8_t> bytes);

struct JobInfo {
  int id = 0;
  std::string state;
};
// The newest job of `name` with an id above `after`, one titled `title` first, if any.
std::optional<JobInfo> find_job(const std::string& name, const std::string& title, int after);
// The highest job id the scheduler has seen for `name` (0 when none).
int last_job_id(const std::string& name);

// "no-printer: …" when the scheduler cannot be reached.
std::string unavailable_message();

}  // namespace platform::printer::cups
