/*
 * Pins down the answers the proxy builds: the fixed error form, the header list of a proxied
 * answer, the inputs for which no answer is built, and the choice of content type. Header lists
 * are compared as vectors, so order and number count as much as the values.
 */
#include <gtest/gtest.h>

#include "mfe_proxy/proxy_response.hpp"

namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(ProxyResponse, ErrorAnswerHasPlainTextAndCorsOnly) {
  const auto response = mfe_proxy::error_response(502, "mfeproxy: fetch falhou: x");
  EXPECT_EQ(response.status, 502);
  EXPECT_EQ(response.headers,
            (Headers{{"Content-Type", "text/plain; charset=utf-8"}, {"Access-Control-Allow-Origin", "*"}}));
  EXPECT_EQ(response.body, "mfeproxy: fetch falhou: x");
}

TEST(ProxyResponse, ProxiedAnswerHeadersComeInFixedOrder) {
  const auto response = mfe_proxy::proxied_response(203, "text/javascript", "b", mfe_proxy::CacheSource::disk_fallback);
  // A refused answer has no value to read, so this must hold before value() is called.
  ASSERT_TRUE(response.ok());
  EXPECT_EQ(response.value().status, 203);
  EXPECT_EQ(response.value().headers, (Headers{{"Content-Type", "text/javascript"},
                                               {"X-Mfe-Proxy-Cache", "disk-fallback"},
                                               {"Cache-Control", "no-store"},
                                               {"Access-Control-Allow-Origin", "*"},
                                               {"Access-Control-Expose-Headers", "X-Mfe-Proxy-Cache"}}));
  const struct {
    mfe_proxy::CacheSource source;
    const char* name;
  } sources[] = {{mfe_proxy::CacheSource::network, "network"},
                 {mfe_proxy::CacheSource::disk_fallback, "disk-fallback"},
                 {mfe_proxy::CacheSource::revalidated, "revalidated"},
                 {mfe_proxy::CacheSource::fresh, "fresh"}};
  for (const auto& c : sources) {
    // Index 1 is the cache header, by the order checked above. An empty content type and body are
    // accepted here.
    EXPECT_EQ(mfe_proxy::proxied_response(200, "", "", c.source).value().headers[1].second, c.name);
  }
}

TEST(ProxyResponse, RefusesWhatHttpCannotCarry) {
  // 99 and 1000 lie just outside the three-digit status range.
  for (int status : {0, 99, 1000, 65535}) {
    EXPECT_FALSE(mfe_proxy::proxied_response(status, "text/plain", "", mfe_proxy::CacheSource::disk_fallback).ok())
        << status;
  }
  // A CR LF pair would end the header line and start another; the other two hold DEL and bytes
  // above 0x7f.
  for (const char* type : {"text/plain\r\nX-Injected: 1", "text/\x7f", "caf\xc3\xa9"}) {
    EXPECT_FALSE(mfe_proxy::proxied_response(200, type, "", mfe_proxy::CacheSource::disk_fallback).ok()) << type;
  }
}

TEST(ContentType, KeepsVisibleAsciiAndTabsElseDefaultsToJavascript) {
  // Space and "~" are the two ends of the accepted range, 0x20 to 0x7e, with tab as the one
  // exception below it. A single bad byte replaces the whole value, while an empty header is kept
  // as it is.
  const struct {
    std::optional<std::string> header;
    std::string expected;
  } cases[] = {
      {std::nullopt, "application/javascript"},
      {"", ""},
      {"text/css; charset=utf-8", "text/css; charset=utf-8"},
      {"text/css;\tcharset=utf-8", "text/css;\tcharset=utf-8"},
      {" ~", " ~"},
      {"text/caf\xc3\xa9", "application/javascript"},
      {"text/x\x7f", "application/javascript"},
      {"text/x\x1f", "application/javascript"},
  };
  for (const auto& c : cases) {
    // The function takes a pointer, with null for an absent header.
    EXPECT_EQ(mfe_proxy::content_type_or_default(c.header ? &*c.header : nullptr), c.expected)
        << c.header.value_or("<absent>");
  }
}

}  // namespace
