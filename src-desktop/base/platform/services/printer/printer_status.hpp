#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

namespace platform::printer {

// What the operator is told about the receipt printer. The code is for programs; the message is for the till.
enum class StatusCode { Ready, PaperNearEnd, PaperOut, CoverOpen, Offline, NoAnswer };

struct PrinterStatus {
  StatusCode code = StatusCode::NoAnswer;
  bool online = false;
  bool paper_out = false;
  bool paper_near_end = false;
  bool cover_open = false;
  bool drawer_signal = false;
};

const char* code_name(StatusCode code);
const char* operator_message(StatusCode code);
// Whether a job sent now would be lost or stuck.
bool blocks_printing(StatusCode code);
nlohmann::json status_to_json(const PrinterStatus& status);

// The real-time status requests (DLE EOT n) for the printer, its offline cause and its paper sensor, in the order
// `parse_realtime_status` expects the three answers.
inline constexpr std::array<std::uint8_t, 9> kRealtimeStatusRequest = {0x10, 0x04, 0x01, 0x10, 0x04,
                                                                       0x02, 0x10, 0x04, 0x04};

// The three answer bytes; nothing when they are not status bytes (each has bits 1 and 4 set, 0 and 7 clear).
std::optional<PrinterStatus> parse_realtime_status(std::span<const std::uint8_t> answer);

// The operator's text for a rejected job: "<code>: <message>".
std::string refusal(StatusCode code);

}  // namespace platform::printer
