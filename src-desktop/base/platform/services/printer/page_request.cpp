/*
 * Turns the JSON arguments of a page print into a checked request and wraps HTML in its content
 * policy. Parsing stops at the first bad value and returns an error starting with "invalid args:
 * ", so a caller gets either a complete request or none. Omitted values keep the defaults of the
 * request type.
 */
#include "platform/services/printer/page_request.hpp"

#include <glib.h>

#include "platform/services/printer/printer_target.hpp"

namespace platform::printer {

namespace {

Error invalid(const std::string& detail) { return make_error("invalid args: " + detail); }

Result<double> number_in(const nlohmann::json& object, const char* name, double fallback, double low, double high,
                         const std::string& label) {
  // A missing key gives the fallback without a range check. A null value counts as present and is
  // refused as not a number.
  if (!object.contains(name)) return fallback;
  if (!object[name].is_number()) return invalid(label + " must be a number");
  const double value = object[name].get<double>();
  // Written as a negated "inside" test so that NaN, which fails every comparison, is refused too.
  if (!(value >= low && value <= high)) {
    return invalid(label + " out of range: " + std::to_string(value) + " (" + std::to_string(static_cast<int>(low)) +
                   "-" + std::to_string(static_cast<int>(high)) + ")");
  }
  return value;
}

}  // namespace

Result<PageRequest> parse_page_request(const nlohmann::json& args) {
  if (!args.is_object()) return invalid("expected an object");
  PageRequest request;
  if (args.contains("printer") && !args["printer"].is_null()) {
    if (!args["printer"].is_string()) return invalid("printer must be a string");
    auto name = check_queue_name(args["printer"].get<std::string>());
    if (!name) return make_error(name.error());
    request.printer = name.value();
  }
  if (args.contains("html") && !args["html"].is_null()) {
    if (!args["html"].is_string()) return invalid("html must be a string");
    // A reference avoids copying the text before its size has been checked.
    const auto& html = args["html"].get_ref<const std::string&>();
    if (html.size() > kMaxHtmlBytes) return invalid("html document larger than 1 MiB");
    // With an explicit length the validation also rejects NUL bytes, which would cut the document
    // short once it is passed on as a C string.
    if (!g_utf8_validate(html.data(), static_cast<gssize>(html.size()), nullptr)) return invalid("html is not UTF-8");
    request.html = html;
  }
  const nlohmann::json paper = args.contains("paper") ? args["paper"] : nlohmann::json::object();
  if (!paper.is_object()) return invalid("paper must be an object");
  auto width = number_in(paper, "widthMm", request.width_mm, 40, 120, "paper width");
  if (!width) return make_error(width.error());
  auto length = number_in(paper, "lengthMm", request.length_mm, 40, 3000, "paper length");
  if (!length) return make_error(length.error());
  auto margin = number_in(args, "marginMm", request.margin_mm, 0, 20, "margin");
  if (!margin) return make_error(margin.error());
  // Each margin can be valid alone and still be too much together: 58 mm paper with 19 mm margins
  // leaves exactly 20 and passes, with 20 mm margins it leaves 18 and fails.
  if (width.value() - 2 * margin.value() < 20) return invalid("margins leave less than 20 mm to print on");
  request.width_mm = width.value();
  request.length_mm = length.value();
  request.margin_mm = margin.value();
  if (args.contains("copies")) {
    if (!args["copies"].is_number_integer()) return invalid("copies must be an integer");
    // Read as 64 bits and range-checked before narrowing; cast first, 4294967297 would turn into 1
    // and be accepted.
    const auto copies = args["copies"].get<std::int64_t>();
    if (copies < 1 || copies > 20) return invalid("copies out of range: " + std::to_string(copies) + " (1-20)");
    request.copies = static_cast<int>(copies);
  }
  if (args.contains("jobName")) {
    if (!args["jobName"].is_string()) return invalid("jobName must be a string");
    const auto& name = args["jobName"].get_ref<const std::string&>();
    // The limit counts bytes, so fifty letters "ã" of two bytes each already fill it.
    if (name.empty() || name.size() > 100) return invalid("jobName must hold 1-100 bytes");
    if (!g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr))
      return invalid("jobName is not UTF-8");
    // The unsigned type matters: as signed chars, the bytes of accented letters would be negative
    // and be taken for control characters.
    for (const unsigned char c : name) {
      if (c < 0x20 || c == 0x7f) return invalid("jobName holds a control character");
    }
    request.job_name = name;
  }
  return request;
}

std::string guarded_html(const std::string& html) {
  // A policy in a meta element governs only what follows it, so it has to precede the markup. A
  // policy inside the document can tighten this one but not loosen it.
  return "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
         "img-src data:; font-src data:\">" +
         html;
}

}  // namespace platform::printer
