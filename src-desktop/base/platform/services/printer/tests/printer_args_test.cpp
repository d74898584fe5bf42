/*
 * Tests the checks that turn JSON arguments into printer work: raw_target_from_json for the
 * destination, raw_bytes_arg for ESC/POS bytes, parse_page_request for a driver-printed page, and
 * guarded_html for the document around it. The refusal tests walk a table that pairs one bad input
 * with a fragment of the error it must give, so a case refused for the wrong reason fails too.
 * Accepted inputs are then checked for the values and defaults they yield. No test prints
 * anything.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/services/printer/page_request.hpp"
#include "platform/services/printer/printer_args.hpp"
#include "platform/services/printer/printer_target.hpp"

namespace {

using nlohmann::json;
using namespace platform::printer;

// Every bad target is refused before anything is opened or connected, with a message that names the fault.
TEST(PrinterArgs, RefusesBadTargets) {
  // Rows sit at the edge of a rule where there is one: the 128-letter queue name is one past the
  // limit of 127. "/dev/usb/lp99" has an acceptable form and is refused only because no such
  // device exists, so that row counts on the test machine not having one.
  const struct {
    json target;
    const char* error;
  } cases[] = {
      {json::array(), "printer target must be an object"},
      {{{"kind", "lpd"}}, "kind must be"},
      {{{"kind", "cups"}}, "needs a name"},
      {{{"kind", "cups"}, {"name", ""}}, "printer name is empty"},
      {{{"kind", "cups"}, {"name", "RECEIPT/../x"}}, "character CUPS does not allow"},
      {{{"kind", "cups"}, {"name", "A B"}}, "character CUPS does not allow"},
      {{{"kind", "cups"}, {"name", std::string(128, 'a')}}, "longer than 127"},
      {{{"kind", "network"}}, "needs a host"},
      {{{"kind", "network"}, {"host", "8.8.8.8"}}, "not on the local network"},
      {{{"kind", "network"}, {"host", "2001:4860::8888"}}, "not on the local network"},
      {{{"kind", "network"}, {"host", "192.168.0.9"}, {"port", 22}}, "port not allowed: 22"},
      {{{"kind", "network"}, {"host", "192.168.0.9"}, {"port", 631}}, "port not allowed: 631"},
      {{{"kind", "network"}, {"host", "192.168.0.9"}, {"port", "9100"}}, "port must be an integer"},
      {{{"kind", "network"}, {"host", "printer;rm -rf"}}, "not a host name"},
      {{{"kind", "network"}, {"host", "a..b"}}, "not a host name"},
      {{{"kind", "device"}, {"path", "/etc/passwd"}}, "not a printer device"},
      {{{"kind", "device"}, {"path", "/dev/sda"}}, "not a printer device"},
      {{{"kind", "device"}, {"path", "/dev/usb/lp0/../../sda"}}, "not a printer device"},
      {{{"kind", "device"}, {"path", "/dev/usb/lp99"}}, "printer device not found"},
      {{{"kind", "device"}, {"path", "dev/usb/lp0"}}, "not a printer device"},
  };
  for (const auto& c : cases) {
    // ASSERT ends the test at the first target wrongly accepted, since the lines after it read an
    // error that would not be there.
    auto parsed = raw_target_from_json(c.target);
    ASSERT_FALSE(parsed.ok()) << c.target.dump();
    // rfind with position 0 can match only at the start, so a result of 0 means the message begins
    // with this prefix.
    EXPECT_EQ(parsed.error().rfind("invalid args: ", 0), 0u) << parsed.error();
    EXPECT_NE(parsed.error().find(c.error), std::string::npos) << c.target.dump() << " -> " << parsed.error();
  }
}

TEST(PrinterArgs, AdmitsLocalNetworkPrintersAndQueues) {
  // One host for each accepted group: loopback, the private and link-local IPv4 ranges, their IPv6
  // counterparts, a bare host name and a .local name. Names pass without having to resolve on the
  // test machine.
  for (const char* host : {"127.0.0.1", "10.1.2.3", "172.16.0.5", "192.168.1.20", "169.254.3.4", "::1", "fd12:3456::1",
                           "fe80::1", "impressora-caixa", "epson.local"}) {
    auto parsed = raw_target_from_json({{"kind", "network"}, {"host", host}});
    ASSERT_TRUE(parsed.ok()) << host << ": " << parsed.error();
    // No port was given, so this pins the default. std::get throws if the target was parsed as
    // another kind of printer.
    EXPECT_EQ(std::get<NetworkPrinter>(parsed.value()).port, 9100);
  }
  // A port other than the default is also accepted, while the table above has 22 and 631 refused.
  EXPECT_TRUE(raw_target_from_json({{"kind", "network"}, {"host", "10.0.0.2"}, {"port", 9109}}).ok());
  EXPECT_TRUE(raw_target_from_json({{"kind", "cups"}, {"name", "RECEIPT"}}).ok());
}

TEST(PrinterArgs, RefusesBadJobs) {
  // 256 and -1 lie just outside a byte on either side and must be refused, not wrapped to 0 or
  // 255. The last row is one byte over kMaxRawBytes.
  const struct {
    json args;
    const char* error;
  } cases[] = {
      {json::object(), "missing data"},
      {{{"data", "ESC @"}}, "data must be bytes"},
      {{{"data", json::array()}}, "job is empty"},
      {{{"data", json::array({27, 256})}}, "0-255"},
      {{{"data", json::array({27, -1})}}, "0-255"},
      {{{"data", json::binary(std::vector<std::uint8_t>(kMaxRawBytes + 1, 0x41))}}, "larger than 256 KiB"},
  };
  for (const auto& c : cases) {
    auto parsed = raw_bytes_arg(c.args);
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
  }
  // Binary JSON is accepted as well as an array of numbers; the two bytes must come through as
  // two.
  auto bytes = raw_bytes_arg({{"data", json::binary({0x1b, 0x40})}});
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes.value().size(), 2u);
}

TEST(PrinterArgs, RefusesBadPages) {
  // A row gives only the fields its fault needs, so the checks must not depend on the missing
  // ones. The margin applies to both sides: 58 mm of paper less 2 x 20 mm leaves 18 mm, under the
  // 20 mm minimum.
  const struct {
    json args;
    const char* error;
  } cases[] = {
      {{{"paper", {{"widthMm", 30}}}}, "paper width out of range"},
      {{{"paper", {{"widthMm", 300}}}}, "paper width out of range"},
      {{{"paper", {{"widthMm", "80"}}}}, "paper width must be a number"},
      {{{"paper", {{"widthMm", 80}, {"lengthMm", 5000}}}}, "paper length out of range"},
      {{{"paper", {{"widthMm", 58}}}, {"marginMm", 20}}, "margins leave less than 20 mm"},
      {{{"marginMm", -1}}, "margin out of range"},
      {{{"copies", 0}}, "copies out of range"},
      {{{"copies", 1.5}}, "copies must be an integer"},
      {{{"jobName", ""}}, "jobName must hold"},
      {{{"jobName", "a\nb"}}, "control character"},
      {{{"printer", "no/such"}}, "character CUPS does not allow"},
      {{{"html", std::string(kMaxHtmlBytes + 1, 'x')}}, "larger than 1 MiB"},
      {{{"html", "\xff\xfe"}}, "not UTF-8"},
  };
  for (const auto& c : cases) {
    auto parsed = parse_page_request(c.args);
    // The last row is not valid UTF-8, and a plain dump() would throw on it while building the
    // failure message; the replace handler substitutes the bad bytes.
    ASSERT_FALSE(parsed.ok()) << c.args.dump(-1, ' ', false, json::error_handler_t::replace);
    EXPECT_NE(parsed.error().find(c.error), std::string::npos) << parsed.error();
  }
  // A page request may leave out the printer, which then stays empty instead of becoming an empty
  // name.
  auto roll = parse_page_request({{"paper", {{"widthMm", 58}, {"lengthMm", 150}}}, {"jobName", "Venda 12"}});
  ASSERT_TRUE(roll.ok()) << roll.error();
  EXPECT_EQ(roll.value().width_mm, 58);
  EXPECT_EQ(roll.value().job_name, "Venda 12");
  EXPECT_FALSE(roll.value().printer.has_value());
}

TEST(PrinterArgs, GuardedDocumentsLoadNothingFromOutside) {
  const auto document = guarded_html("<img src='https://example.com/x.png'>");
  // The policy has to come first, because a meta policy does not govern content that precedes it.
  EXPECT_EQ(document.rfind("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none';", 0), 0u);
  // The page's markup is kept as written, so blocking the image rests on the policy and not on
  // removing the tag.
  EXPECT_NE(document.find("<img src='https://example.com/x.png'>"), std::string::npos);
}

}  // namespace
