#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "platform/core/result.hpp"
#include "platform/services/printer/printer_status.hpp"
#include "platform/services/printer/printer_target.hpp"

// Raw bytes to a thermal printer on the network (TCP, port 9100…) or on a line-printer device. Every call blocks
// for at most its time-outs: run it off the main thread.
namespace platform::printer {

struct RawTimeouts {
  std::chrono::milliseconds connect{5000};
  std::chrono::milliseconds status{1500};
  std::chrono::milliseconds write{10000};
};

// Asks the printer for its real-time status; `NoAnswer` when it does not answer in time.
Result<PrinterStatus> query_status(const NetworkPrinter& printer, const RawTimeouts& timeouts = {});
Result<PrinterStatus> query_status(const DevicePrinter& printer, const RawTimeouts& timeouts = {});

// Asks for the status first and sends nothing when the printer reports it cannot print (paper out, cover open,
// offline); then writes every byte or fails with the time-out.
Result<PrinterStatus> send_raw(const NetworkPrinter& printer, std::span<const std::uint8_t> bytes,
                               const RawTimeouts& timeouts = {});
Result<PrinterStatus> send_raw(const DevicePrinter& printer, std::span<const std::uint8_t> bytes,
                               const RawTimeouts& timeouts = {});

}  // namespace platform::printer
