/*
 * Checks the line format on a table of cases, then runs the command itself with standard output
 * redirected into a pipe.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "lib/webview_log.hpp"

namespace {

// A newline in the level or the message becomes a backslash and an "n", while quotes, brackets and
// backslashes stay as they are.
TEST(WebviewLog, FormatsExactlyOneLineWithoutSecrets) {
  const struct {
    const char* level;
    const char* message;
    const char* line;
  } cases[] = {
      {"warn", "a b", "[webview:warn] a b\n"},
      {"", "x", "[webview:] x\n"},
      {"log", "one\ntwo", "[webview:log] one\\ntwo\n"},
      {"log\n[host]", "x", "[webview:log\\n[host]] x\n"},
      {"error", "tab\there \"quoted\" \\", "[webview:error] tab\\there \"quoted\" \\\n"},
      {"info", "login senha=1234", "[webview:info] login senha=[redacted]\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_desktop::format_webview_log_line(c.level, c.message), c.line);
}

TEST(WebviewLog, CommandWritesToStdoutAndRejectsBadArguments) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // Text still buffered would otherwise be flushed into the pipe later.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(pipe_fds[1], STDOUT_FILENO);

  std::vector<std::string> errors;
  auto responder = [&errors] {
    return platform::Responder([](const nlohmann::json&) {}, [&errors](const std::string& e) { errors.push_back(e); });
  };
  shell_desktop::webview_log({{"level", "info"}, {"message", "ção"}}, responder());
  shell_desktop::webview_log({{"level", "info"}}, responder());
  shell_desktop::webview_log({{"level", 1}, {"message", "m"}}, responder());

  // With both write ends closed the read below cannot block, even if nothing was written.
  dup2(saved, STDOUT_FILENO);
  close(pipe_fds[1]);
  char buffer[256] = {};
  const auto n = read(pipe_fds[0], buffer, sizeof buffer - 1);
  close(pipe_fds[0]);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "[webview:info] ção\n");
  // The missing message and the numeric level are each rejected before anything is written, so the
  // pipe holds one line.
  EXPECT_EQ(errors.size(), 2U);
}

}  // namespace
