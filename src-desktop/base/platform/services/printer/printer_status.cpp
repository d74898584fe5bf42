/*
 * Turns the three answer bytes of a status request into a PrinterStatus and renders a status for
 * programs, the operator and JSON. The parser fills the separate flags first and then derives one
 * code from them; names, messages and the decision to hold back a job follow from that code alone.
 * Nothing here does I/O or keeps state between calls.
 */
#include "platform/services/printer/printer_status.hpp"

namespace platform::printer {

const char* code_name(StatusCode code) {
  switch (code) {
    case StatusCode::Ready:
      return "ready";
    case StatusCode::PaperNearEnd:
      return "paper-near-end";
    case StatusCode::PaperOut:
      return "paper-out";
    case StatusCode::CoverOpen:
      return "cover-open";
    case StatusCode::Offline:
      return "offline";
    case StatusCode::NoAnswer:
      return "no-answer";
  }
  return "no-answer";
}

const char* operator_message(StatusCode code) {
  switch (code) {
    case StatusCode::Ready:
      return "Impressora pronta";
    case StatusCode::PaperNearEnd:
      return "Papel da impressora no fim";
    case StatusCode::PaperOut:
      return "Impressora sem papel";
    case StatusCode::CoverOpen:
      return "Tampa da impressora aberta";
    case StatusCode::Offline:
      return "Impressora desligada ou desconectada";
    case StatusCode::NoAnswer:
      return "A impressora não informa seu estado";
  }
  return "";
}

// PaperNearEnd lets a job through, and so does NoAnswer, so a printer that never reports its state
// can still be used.
bool blocks_printing(StatusCode code) {
  return code == StatusCode::PaperOut || code == StatusCode::CoverOpen || code == StatusCode::Offline;
}

nlohmann::json status_to_json(const PrinterStatus& status) {
  return {{"code", code_name(status.code)},
          {"message", operator_message(status.code)},
          {"online", status.online},
          {"paperOut", status.paper_out},
          {"paperNearEnd", status.paper_near_end},
          {"coverOpen", status.cover_open},
          {"drawerSignal", status.drawer_signal}};
}

std::optional<PrinterStatus> parse_realtime_status(std::span<const std::uint8_t> answer) {
  if (answer.size() != 3) return std::nullopt;
  for (const auto byte : answer) {
    // Mask 0x93 keeps the four fixed bits: 0x1a & 0x93 is 0x12 and passes, while 0x41 gives 0x01
    // and voids the whole answer.
    if ((byte & 0x93) != 0x12) return std::nullopt;
  }
  const std::uint8_t printer = answer[0];
  const std::uint8_t offline_cause = answer[1];
  const std::uint8_t paper = answer[2];
  PrinterStatus status;
  status.online = (printer & 0x08) == 0;
  status.drawer_signal = (printer & 0x04) != 0;
  status.cover_open = (offline_cause & 0x04) != 0;
  status.paper_out = (paper & 0x60) != 0 || (offline_cause & 0x20) != 0;
  status.paper_near_end = (paper & 0x0c) != 0;
  // Specific causes are tested before Offline, which would otherwise hide them: answers 0x1a,
  // 0x16, 0x12 clear online and set cover_open, and the code becomes CoverOpen.
  if (status.paper_out) {
    status.code = StatusCode::PaperOut;
  } else if (status.cover_open) {
    status.code = StatusCode::CoverOpen;
  } else if (!status.online) {
    status.code = StatusCode::Offline;
  } else if (status.paper_near_end) {
    status.code = StatusCode::PaperNearEnd;
  } else {
    status.code = StatusCode::Ready;
  }
  return status;
}

std::string refusal(StatusCode code) { return std::string(code_name(code)) + ": " + operator_message(code); }

}  // namespace platform::printer
