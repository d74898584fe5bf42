#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace platform::printer {

// A CUPS queue name argument.
Result<std::string> printer_name_arg(const nlohmann::json& args, const char* name);
// `data`: the job's bytes (binary or an array of 0–255), 1 byte to 256 KiB.
Result<std::vector<std::uint8_t>> raw_bytes_arg(const nlohmann::json& args);
// `jobName`: optional, printable, 1–100 bytes; "Recibo" when left out.
Result<std::string> job_name_arg(const nlohmann::json& args);

}  // namespace platform::printer
