#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/result.hpp"

namespace platform::printer {

// A page to print without a dialog: the current web view, or an HTML document the page hands over.
struct PageRequest {
  std::optional<std::string> printer;  // a CUPS queue; none: the terminal's receipt printer
  std::optional<std::string> html;     // none: the current web view
  double width_mm = 80;
  double length_mm = 200;
  double margin_mm = 3;
  int copies = 1;
  std::string job_name = "Recibo";
};

// Checks `printer.print_page`'s arguments: paper 40–120 mm wide (a roll: 58 or 80) and 40–3000 mm long, margins
// 0–20 mm leaving room to print, 1–20 copies, a job name of printable text, HTML up to 1 MiB.
Result<PageRequest> parse_page_request(const nlohmann::json& args);

// The document as the print view loads it: a content-security policy first, so that nothing outside the document
// itself loads (inline styles and data: images and fonts only).
std::string guarded_html(const std::string& html);

}  // namespace platform::printer
