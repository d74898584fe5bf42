#pragma once

#include <string>
#include <string_view>

namespace platform::logging {

// Text from the page or the network written into a host log line: every
// control character (line feeds included) is written as an escape, so the
// text can never start a line of its own.
std::string escape_log_text(std::string_view text);

// The text with the secrets it carries replaced by "[redacted]": passwords,
// tokens, keys and pairing payloads written key=value, as JSON members or as
// an Authorization header, the password of a URL's userinfo, and every value
// of a URL query.
std::string redact_secrets(std::string_view text);

// `text` with every control character but newline and tab written \xNN: a
// line from outside cannot move the terminal's cursor or rewrite a log line.
// The host's own lines may span lines; text from outside takes escape_log_text.
std::string escape_controls(std::string_view text);

// Both, for a line that leaves the host: secrets out first, then escaped.
inline std::string log_safe(std::string_view text) { return escape_log_text(redact_secrets(text)); }

}  // namespace platform::logging
