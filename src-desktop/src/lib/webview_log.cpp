#include "lib/webview_log.hpp"

#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"
#include "platform/logging/rate_limit.hpp"

namespace shell_desktop {

namespace {

// The page's console is the chattiest source of the terminal's log: each of
// its sources (console level and the message's "[tag]") may write a burst of
// 200 lines and then 20 a second, so a page stuck in a loop cannot push the
// host's own lines out of the journal's rate limit.
constexpr double kBurstLines = 200;
constexpr double kLinesPerSecond = 20;
constexpr std::size_t kSourcesTold = 64;

// Below the host's own lines: the page's errors are notices, its warnings
// information, everything else debug.
int page_priority(std::string_view level) {
  if (level == "error" || level == "window-error" || level == "unhandledrejection") return LOG_NOTICE;
  if (level == "warn") return LOG_INFO;
  return LOG_DEBUG;
}

std::string source_of(std::string_view level, std::string_view message) {
  std::string source(level);
  if (message.starts_with('[')) {
    const auto end = message.find(']');
    if (end != std::string_view::npos && end <= 64) source.append(" ").append(message.substr(0, end + 1));
  }
  return source;
}

void write_stdout(const std::string& line) {
  // One write call per line; a short write (a full pipe) continues where it
  // stopped, and a closed stdout drops the line.
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

void emit(std::string_view level, const std::string& text, const std::string& source) {
  if (platform::logging::stderr_is_journal()) {
    const std::string message = "[webview:" + std::string(level) + "] " + platform::logging::log_safe(text);
    sd_journal_send("MESSAGE=%s", message.c_str(), "PRIORITY=%d", page_priority(level), "COMPONENT=webview",
                    "WEBVIEW_SOURCE=%s", source.c_str(), nullptr);
    return;
  }
  write_stdout(format_webview_log_line(level, text));
}

}  // namespace

std::string format_webview_log_line(std::string_view level, std::string_view message) {
  const std::string safe_message = platform::logging::log_safe(message);
  std::string line;
  line.reserve(level.size() + safe_message.size() + 12);
  line += "[webview:";
  line += platform::logging::escape_log_text(level);
  line += "] ";
  line += safe_message;
  line += '\n';
  return line;
}

void write_webview_log(std::string_view level, std::string_view message) {
  static std::mutex mutex;
  static platform::logging::SourceRateLimit limit(kBurstLines, kLinesPerSecond, kSourcesTold);
  const std::string safe_level = platform::logging::escape_controls(level.substr(0, 32));
  const std::string source = source_of(safe_level, message);
  std::lock_guard lock(mutex);
  const auto verdict = limit.admit(source, platform::logging::SourceRateLimit::Clock::now());
  if (!verdict.pass) return;
  if (verdict.dropped_before > 0) {
    emit("warn", std::to_string(verdict.dropped_before) + " lines of \"" + source + "\" dropped (rate limit)", source);
  }
  // Redaction and escaping happen once, where the line is written.
  emit(safe_level, std::string(message), source);
}

void webview_log(const nlohmann::json& args, platform::Responder responder) {
  auto level = platform::string_arg(args, "level");
  if (!level) return responder.reject(level.error());
  auto message = platform::string_arg(args, "message");
  if (!message) return responder.reject(message.error());
  write_webview_log(level.value(), message.value());
  responder.resolve(nullptr);
}

}  // namespace shell_desktop
