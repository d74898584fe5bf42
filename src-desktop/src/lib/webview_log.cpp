#include "lib/webview_log.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/log/log_text.hpp"

namespace shell_desktop {

std::string format_webview_log_line(std::string_view level, std::string_view message) {
  const std::string safe_message = platform::log_safe(message);
  std::string line;
  line.reserve(level.size() + safe_message.size() + 12);
  line += "[webview:";
  line += platform::escape_log_text(level);
  line += "] ";
  line += safe_message;
  line += '\n';
  return line;
}

void write_webview_log(std::string_view level, std::string_view message) {
  const std::string line = format_webview_log_line(level, message);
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

void webview_log(const nlohmann::json& args, platform::Responder responder) {
  auto level = platform::string_arg(args, "level");
  if (!level) return responder.reject(level.error());
  auto message = platform::string_arg(args, "message");
  if (!message) return responder.reject(message.error());
  write_webview_log(level.value(), message.value());
  responder.resolve(nullptr);
}

}  // namespace shell_desktop
