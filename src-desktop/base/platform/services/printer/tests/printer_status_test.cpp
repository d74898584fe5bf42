/*
 * Tests how a printer's three status bytes become one StatusCode, the Portuguese message shown to
 * the operator and the decision to block printing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/services/printer/printer_status.hpp"

namespace {

using namespace platform::printer;

// Answers to DLE EOT 1, 2 and 4 as an ESC/POS printer gives them.
TEST(PrinterStatus, MapsRealtimeAnswersToOperatorCodes) {
  // Rows three, five and six share the first byte 0x1e and differ only in the later ones: paper
  // out and an open cover are reported ahead of plain offline, which is left for when nothing
  // explains it.
  const struct {
    std::vector<std::uint8_t> answer;
    StatusCode code;
    const char* message;
  } cases[] = {
      {{0x16, 0x12, 0x12}, StatusCode::Ready, "Impressora pronta"},
      {{0x16, 0x12, 0x1e}, StatusCode::PaperNearEnd, "Papel da impressora no fim"},
      {{0x1e, 0x32, 0x72}, StatusCode::PaperOut, "Impressora sem papel"},
      {{0x16, 0x12, 0x72}, StatusCode::PaperOut, "Impressora sem papel"},
      {{0x1e, 0x16, 0x12}, StatusCode::CoverOpen, "Tampa da impressora aberta"},
      {{0x1e, 0x12, 0x12}, StatusCode::Offline, "Impressora desligada ou desconectada"},
  };
  for (const auto& c : cases) {
    auto status = parse_realtime_status(c.answer);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, c.code);
    EXPECT_STREQ(operator_message(status->code), c.message);
  }
  EXPECT_TRUE(parse_realtime_status(std::vector<std::uint8_t>{0x16, 0x12, 0x12})->drawer_signal);
}

TEST(PrinterStatus, IgnoresWhatIsNotAStatusAnswer) {
  // Empty, too short, and two of full length with a byte that cannot belong to an answer: length
  // alone is not enough.
  for (const auto& answer :
       std::vector<std::vector<std::uint8_t>>{{}, {0x12, 0x12}, {0x00, 0x12, 0x12}, {0x12, 0x12, 0xff}}) {
    EXPECT_FALSE(parse_realtime_status(answer).has_value());
  }
  EXPECT_EQ(refusal(StatusCode::PaperOut), "paper-out: Impressora sem papel");
  EXPECT_TRUE(blocks_printing(StatusCode::Offline));
  // Paper running low is a warning and must not stop a sale's receipt.
  EXPECT_FALSE(blocks_printing(StatusCode::PaperNearEnd));
}

}  // namespace
