/*
 * Extracts and checks single arguments for the printer commands, returning either a usable value
 * or an "invalid args" error.
 */
#include "platform/services/printer/printer_args.hpp"

#include "platform/services/printer/page_request.hpp"
#include "platform/services/printer/printer_target.hpp"

namespace platform::printer {

Result<std::string> printer_name_arg(const nlohmann::json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || !args[name].is_string()) {
    return make_error(std::string("invalid args: missing string argument ") + name);
  }
  return check_queue_name(args[name].get<std::string>());
}

Result<std::vector<std::uint8_t>> raw_bytes_arg(const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("data")) return make_error("invalid args: missing data");
  const auto& data = args["data"];
  std::vector<std::uint8_t> bytes;
  if (data.is_binary()) {
    // The size is checked before copying, so an oversized job costs no second buffer.
    if (data.get_binary().size() > kMaxRawBytes) return make_error("invalid args: job larger than 256 KiB");
    bytes.assign(data.get_binary().begin(), data.get_binary().end());
  } else if (data.is_array()) {
    if (data.size() > kMaxRawBytes) return make_error("invalid args: job larger than 256 KiB");
    bytes.reserve(data.size());
    for (const auto& value : data) {
      // Negative numbers and fractions fail the type test, and 256 fails the range test, so the
      // cast below cannot lose bits.
      if (!value.is_number_unsigned() || value.get<std::uint64_t>() > 255) {
        return make_error("invalid args: data must hold bytes (0-255)");
      }
      bytes.push_back(static_cast<std::uint8_t>(value.get<std::uint64_t>()));
    }
  } else {
    return make_error("invalid args: data must be bytes");
  }
  // Covers both input forms; an empty job would reach the printer as a document without content.
  if (bytes.empty()) return make_error("invalid args: job is empty");
  return bytes;
}

Result<std::string> job_name_arg(const nlohmann::json& args) {
  // Reuses the page request's rules and default for the name. Only that key is copied, so a
  // page-specific key such as a malformed `paper` cannot make a raw job fail.
  nlohmann::json only = nlohmann::json::object();
  if (args.is_object() && args.contains("jobName")) only["jobName"] = args["jobName"];
  auto parsed = parse_page_request(only);
  if (!parsed) return make_error(parsed.error());
  return parsed.value().job_name;
}

}  // namespace platform::printer
