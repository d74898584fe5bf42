#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/core/result.hpp"
#include "platform/services/printer/printer_target.hpp"

namespace platform::printer {

// Which printer prints this terminal's receipts, chosen by support on the terminal itself.
// `raw`: ESC/POS bytes (network, device or a raw CUPS queue; the drawer hangs on it). `page`: the receipt as a
// page through the CUPS queue's driver.
struct ReceiptPrinterSetting {
  RawTarget target;
  bool raw = true;
  int paper_width_mm = 80;
};

// `{"target": {…}, "mode": "raw"|"page", "paperWidthMm": 58|80}`.
Result<ReceiptPrinterSetting> setting_from_json(const nlohmann::json& value);
nlohmann::json setting_to_json(const ReceiptPrinterSetting& setting);

// Kept in one small file, replaced atomically. A missing file is no setting; an unreadable one is reported.
Result<std::optional<ReceiptPrinterSetting>> load_setting(const std::filesystem::path& file);
Result<void> save_setting(const std::filesystem::path& file, const std::optional<ReceiptPrinterSetting>& setting);

}  // namespace platform::printer
