#pragma once

#include <string>
#include <string_view>

#include "platform/bridge/command_registry.hpp"

namespace shell_desktop {

// "[webview:<level>] <message>\n": the page's text with its secrets redacted and its
// control characters escaped, so one call writes exactly one line.
std::string format_webview_log_line(std::string_view level, std::string_view message);

// One line of the page's console: control characters but newline and tab
// escaped, rate-limited per source; a journal entry at a priority below the
// host's when the journal is standard error, else one line on standard output
// written with a single write, so lines of different calls never interleave.
void write_webview_log(std::string_view level, std::string_view message);

void webview_log(const nlohmann::json& args, platform::Responder responder);

}  // namespace shell_desktop
