/*
 * Reads, checks and stores the choice of receipt printer as a small JSON file. Input passes
 * through setting_from_json, which relies on raw_target_from_json for the target; load_setting
 * uses the same check except for device targets, which it accepts without looking for the device.
 * No file means that no printer is chosen, and saving an empty setting returns to that state.
 */
#include "platform/services/printer/receipt_printer_setting.hpp"

#include <filesystem>

#include "platform/files/atomic_file.hpp"

namespace platform::printer {

Result<ReceiptPrinterSetting> setting_from_json(const nlohmann::json& value) {
  if (!value.is_object()) return make_error("invalid args: receipt printer setting must be an object");
  if (!value.contains("target")) return make_error("invalid args: receipt printer setting needs a target");
  auto target = raw_target_from_json(value["target"]);
  if (!target) return make_error(target.error());
  ReceiptPrinterSetting setting{target.value()};
  // A mode that is missing or not a string counts as "raw"; any other string than the two known
  // ones is refused.
  const std::string mode =
      value.contains("mode") && value["mode"].is_string() ? value["mode"].get<std::string>() : "raw";
  if (mode != "raw" && mode != "page")
    return make_error("invalid args: receipt printer mode must be \"raw\" or \"page\"");
  setting.raw = mode == "raw";
  if (!setting.raw && !std::holds_alternative<CupsQueue>(setting.target)) {
    return make_error("invalid args: only a CUPS queue prints receipts as pages");
  }
  if (value.contains("paperWidthMm")) {
    const auto& width = value["paperWidthMm"];
    // The type is tested first, so get<int> runs only on integers. Without the key, the width
    // keeps the struct's default.
    if (!width.is_number_integer() || (width.get<int>() != 58 && width.get<int>() != 80)) {
      return make_error("invalid args: paper width must be 58 or 80 mm");
    }
    setting.paper_width_mm = width.get<int>();
  }
  return setting;
}

nlohmann::json setting_to_json(const ReceiptPrinterSetting& setting) {
  return {{"target", raw_target_to_json(setting.target)},
          {"mode", setting.raw ? "raw" : "page"},
          {"paperWidthMm", setting.paper_width_mm}};
}

Result<std::optional<ReceiptPrinterSetting>> load_setting(const std::filesystem::path& file) {
  auto contents = files::read_file_if_present(file);
  if (!contents) return make_error(contents.error());
  if (!contents.value().exists) return std::optional<ReceiptPrinterSetting>();
  const auto& bytes = contents.value().bytes;
  // The last argument turns exceptions off, so broken JSON comes back as a discarded value, tested
  // next.
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded()) return make_error("receipt printer setting unreadable: " + file.string());
  // A device that is gone stays chosen: the job then reports the printer as disconnected.
  if (json.is_object() && json.contains("target") && json["target"].is_object() &&
      json["target"].value("kind", "") == "device" && json["target"].contains("path") &&
      json["target"]["path"].is_string()) {
    // The usual check resolves the path on disk and would fail for an unplugged printer. Mode is
    // not read, since a device takes only raw jobs.
    ReceiptPrinterSetting setting{DevicePrinter{json["target"]["path"].get<std::string>()}};
    setting.raw = true;
    // Unlike the check above, another number is not an error here: 58 stays 58, and 72 becomes 80.
    setting.paper_width_mm = json.value("paperWidthMm", 80) == 58 ? 58 : 80;
    return std::optional<ReceiptPrinterSetting>(setting);
  }
  auto setting = setting_from_json(json);
  if (!setting) return make_error("receipt printer setting unreadable: " + setting.error());
  return std::optional<ReceiptPrinterSetting>(setting.value());
}

Result<void> save_setting(const std::filesystem::path& file, const std::optional<ReceiptPrinterSetting>& setting) {
  if (!setting) {
    std::error_code error;
    // Removing a file that does not exist sets no error, so clearing the setting twice succeeds.
    std::filesystem::remove(file, error);
    if (error) return make_error("cannot remove " + file.string() + ": " + error.message());
    return {};
  }
  return files::replace_file_atomically(file, files::bytes_of(setting_to_json(*setting).dump()));
}

}  // namespace platform::printer
