#include <gtest/gtest.h>

#include <string>

#include "platform/services/fetch/request_syntax.hpp"

namespace {

using platform::fetch::check_header;
using platform::fetch::check_method;

TEST(RequestSyntax, MethodsAreHttpTokens) {
  for (const char* good : {"GET", "POST", "PATCH", "M-SEARCH", "x~custom!"}) EXPECT_TRUE(check_method(good)) << good;
  const std::string bad[] = {
      "", "GET /x HTTP/1.1\r\nHost: a\r\n\r\nGET", "GE T", "GET\n", "PO:ST", "G\xc3\xa9T", std::string("GET\0X", 5)};
  for (const auto& method : bad) EXPECT_FALSE(check_method(method)) << method;
  EXPECT_EQ(check_method("GET\r\nX-Evil: 1").error(), "invalid HTTP method: \"GET\\x0d\\x0aX-Evil: 1\"");
}

TEST(RequestSyntax, HeaderNamesAreTokensAndValuesHoldNoControls) {
  EXPECT_TRUE(check_header("Authorization", "Bearer t0k"));
  EXPECT_TRUE(check_header("X-Empty", ""));
  EXPECT_TRUE(check_header("X-Tab", "a\tb ção"));
  const std::pair<std::string, std::string> bad[] = {
      {"", "x"},        {"X Space", "x"},
      {"X:Colon", "x"}, {"X-A", "1\r\nX-Injected: 2"},
      {"X-A", "1\n"},   {"X-A", std::string("a\0b", 3)},
      {"X-A", "\x7f"},
  };
  for (const auto& [name, value] : bad) EXPECT_FALSE(check_header(name, value)) << name << "=" << value;
}

TEST(RequestSyntax, TheClientsOwnHeadersAndMethodsAreForbidden) {
  const std::pair<std::string, std::string> forbidden[] = {
      {"Host", "other.tavrion.com.br"},
      {"content-length", "10"},
      {"Transfer-Encoding", "chunked"},
      {"Cookie", "session=1"},
      {"Connection", "close"},
      {"Origin", "https://evil.example"},
      {"Referer", "https://evil.example"},
      {"Proxy-Authorization", "Basic x"},
      {"Sec-Fetch-Site", "none"},
      {"Keep-Alive", "1"},
      {"TE", "trailers"},
      {"Upgrade", "websocket"},
      {"X-HTTP-Method-Override", "GET, TRACE"},
  };
  for (const auto& [name, value] : forbidden) {
    auto checked = check_header(name, value);
    ASSERT_FALSE(checked) << name;
    EXPECT_EQ(checked.error(), "forbidden HTTP header: " + name);
  }
  EXPECT_TRUE(check_header("X-HTTP-Method-Override", "PATCH"));
  EXPECT_TRUE(check_header("Content-Type", "application/json"));
  for (const char* method : {"CONNECT", "trace", "Track"}) {
    EXPECT_EQ(check_method(method).error(), std::string("forbidden HTTP method: ") + method);
  }
}

}  // namespace
