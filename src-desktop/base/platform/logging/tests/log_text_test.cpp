#include <gtest/gtest.h>

#include "platform/logging/log_text.hpp"

namespace {

TEST(LogText, SecretsInEverySpellingAreRedacted) {
  const struct {
    const char* text;
    const char* redacted;
  } cases[] = {
      {"login senha=1234 ok", "login senha=[redacted] ok"},
      {"SENHA: hunter2", "SENHA: [redacted]"},
      {"apiKey=AKIA123&x=1", "apiKey=[redacted]&x=[redacted]"},
      {"x-api-key: k-99", "x-api-key: [redacted]"},
      {"password=p4ss deviceToken=t.1", "password=[redacted] deviceToken=[redacted]"},
      {"Authorization: Basic dXNlcjpwYXNz", "Authorization: Basic [redacted]"},
      {"authorization=Bearer abc.DEF-1=", "authorization=Bearer [redacted]"},
      {"Authorization: raw-token-value", "Authorization: [redacted]"},
      {"header Bearer abc.DEF-123=", "header Bearer [redacted]"},
      {"GET https://user:PASS@host.example/x", "GET https://user:[redacted]@host.example/x"},
      {"GET https://host.example/clientes?cpf=12345678900&nome=Ana#f",
       "GET https://host.example/clientes?cpf=[redacted]&nome=[redacted]#f"},
      {"abrindo brenko://pair?qr=eyJ9%3D", "abrindo brenko://pair?qr=[redacted]"},
      {R"({"senha":"x\"y","apiKey":"k","Authorization":"Basic z","nome":"ok"})",
       R"({"senha":"[redacted]","apiKey":"[redacted]","Authorization":"[redacted]","nome":"ok"})"},
      {"[shell-desktop] bootstrap(): montando React...", "[shell-desktop] bootstrap(): montando React..."},
      {"tokens: 3, a && b", "tokens: 3, a && b"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::logging::redact_secrets(c.text), c.redacted) << c.text;
}

TEST(LogText, ControlCharactersCannotStartALine) {
  const struct {
    std::string text;
    const char* escaped;
  } cases[] = {
      {"one\ntwo", "one\\ntwo"},
      {"BOOT OK\r\n[host] tema=FORGED", "BOOT OK\\r\\n[host] tema=FORGED"},
      {"tab\there", "tab\\there"},
      {std::string("nul\0bell\a\x1b[31mdel\x7f", 18), "nul\\x00bell\\x07\\x1b[31mdel\\x7f"},
      {"ção \"quoted\" \\", "ção \"quoted\" \\"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::logging::escape_log_text(c.text), c.escaped) << c.escaped;
}

}  // namespace
