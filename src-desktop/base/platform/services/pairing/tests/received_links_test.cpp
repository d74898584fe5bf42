/*
 * Checks the store of received links with a hand-moved clock, and the parser that turns a pairing
 * link into an endpoint and a payload. The two are tested apart: the store compares links as plain
 * text and does not need them to be readable.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_exchange.hpp"
#include "platform/services/pairing/pairing_link.hpp"
#include "platform/services/pairing/received_links.hpp"

namespace {

using nlohmann::json;
using platform::pairing::ReceivedLinks;
using namespace std::chrono_literals;

TEST(ReceivedLinks, ALinkCountsOnceWithinItsLifetimeAndOnlyTheNewestAreKept) {
  auto now = std::chrono::steady_clock::time_point{};
  ReceivedLinks links([&] { return now; });
  links.remember("brenko://pair?qr=a");
  links.remember("brenko://pair?qr=b");
  EXPECT_FALSE(links.take("brenko://pair?qr=c"));
  EXPECT_TRUE(links.take("brenko://pair?qr=a"));
  EXPECT_FALSE(links.take("brenko://pair?qr=a"));

  // Link b was remembered at time zero and never taken, so only its age can make this take fail.
  now += ReceivedLinks::kLifetime + 1s;
  EXPECT_FALSE(links.take("brenko://pair?qr=b"));

  // The loop runs from 0 to 8 and adds nine links where eight fit, so link 0 is pushed out and
  // link 8 stays.
  for (std::size_t i = 0; i <= ReceivedLinks::kMaxLinks; ++i) links.remember("brenko://pair?qr=" + std::to_string(i));
  EXPECT_FALSE(links.take("brenko://pair?qr=0"));
  EXPECT_TRUE(links.take("brenko://pair?qr=" + std::to_string(ReceivedLinks::kMaxLinks)));
}

TEST(PairingLink, ReadsTheRouteAndPayloadAsThePairingScreenDoes) {
  // The token ">>>" puts a '+' in the Base64 text; a link carries it as '+', '%2B' or, unescaped and read as a form,
  // a space.
  const std::string text = R"({"pairEndpoint":"https://central.loja.test/pair","deviceId":"d","token":">>>"})";
  const std::string url = pairing_link_of(text);
  // Without a '+' the three forms would be identical and the test would prove nothing.
  ASSERT_NE(url.find('+'), std::string::npos);
  std::string escaped = url, spaced = url;
  escaped.replace(escaped.find('+'), 1, "%2B");
  std::replace(spaced.begin(), spaced.end(), '+', ' ');
  for (const auto& form : {url, escaped, spaced}) {
    auto link = platform::pairing::read_pairing_link(form);
    ASSERT_TRUE(link) << form << ": " << link.error();
    EXPECT_EQ(link.value().endpoint, "https://central.loja.test/pair");
    // The pairEndpoint field is moved out into the endpoint; the payload keeps the rest.
    EXPECT_EQ(link.value().payload, (json{{"deviceId", "d"}, {"token", ">>>"}}));
  }

  for (const std::string& bad :
       {std::string("brenko://pair"), std::string("brenko://pair?qr="), pairing_link_of("não é json"),
        pairing_link_of(R"({"deviceId":"d"})"), std::string("::")}) {
    EXPECT_FALSE(platform::pairing::read_pairing_link(bad)) << bad;
  }
}

}  // namespace
