/*
 * Turns an absolute URL string into a UrlRecord, one byte at a time. run() feeds the byte at
 * pointer_ to step(), which handles the current state itself or hands it to a method such as
 * authority() or host(); a returned string ends the parse as an error. States collect text in
 * buffer_ and move it into url_ at a delimiter. A state that wants the next one to see the same
 * byte steps pointer_ back, because run() advances it after each step.
 */
#include "url/parser.hpp"

#include <cstdint>

#include "url/host.hpp"
#include "url/percent_encode.hpp"

namespace url::detail {

namespace {

enum class State {
  scheme_start,
  scheme,
  special_authority_slashes,
  special_authority_ignore_slashes,
  path_or_authority,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// Lies outside the 0 to 255 that at() returns for real bytes, so neither a NUL nor a 0xFF byte is
// taken for the end.
constexpr int kEof = -1;

std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

// Setting bit 0x20 also folds some control characters onto punctuation, such as 0x0E onto '.'. The
// callers compare path segments in which control characters are already percent-encoded, so that
// cannot cause a false match.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) { return s == "." || equals_ignoring_ascii_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignoring_ascii_case(s, ".%2e") || equals_ignoring_ascii_case(s, "%2e.") ||
         equals_ignoring_ascii_case(s, "%2e%2e");
}

// Accepts "C|" as well as "C:"; path() rewrites the bar to a colon when it stores the segment.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) { return is_windows_drive_letter(s) && s[1] == ':'; }

void shorten_path(UrlRecord& url) {
  if (url.scheme == "file" && url.path.size() == 1 && is_normalized_windows_drive_letter(url.path[0])) return;
  if (!url.path.empty()) url.path.pop_back();
}

// Good for one parse: run() moves url_ out, and the position, state and flags are not reset.
class Machine {
 public:
  explicit Machine(std::string_view input) : input_(input) {}

  platform::Result<UrlRecord> run() {
    for (;;) {
      const int c = at(pointer_);
      if (auto failure = step(c)) return platform::make_error(*failure);
      // Tested after the step, so the end of input is itself delivered to a state as kEof. A state
      // that steps back at the end makes this test fail, and the next state then receives kEof as
      // well.
      if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) break;
      ++pointer_;
    }
    return std::move(url_);
  }

 private:
  int at(std::ptrdiff_t i) const {
    return i >= 0 && i < static_cast<std::ptrdiff_t>(input_.size()) ? static_cast<unsigned char>(input_[i]) : kEof;
  }
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? input_.substr(next) : std::string_view();
  }
  bool special() const { return is_special_scheme(url_.scheme); }
  // For a scheme that is not special, a backslash is ordinary authority text.
  bool ends_authority(int c) const { return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\'); }

  // Returns an error message, or nothing to continue.
  std::optional<std::string> step(int c);
  std::optional<std::string> authority(int c);
  std::optional<std::string> host(int c);
  std::optional<std::string> port(int c);
  std::optional<std::string> file_host(int c);
  void path(int c);
  void opaque_path(int c);

  std::string_view input_;
  std::ptrdiff_t pointer_ = 0;
  State state_ = State::scheme_start;
  UrlRecord url_;
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

std::optional<std::string> Machine::step(int c) {
  switch (state_) {
    case State::scheme_start:
      if (c != kEof && is_ascii_alpha(static_cast<unsigned char>(c))) {
        buffer_.push_back(static_cast<char>(c | 0x20));
        state_ = State::scheme;
        return std::nullopt;
      }
      return "relative URL without a base";

    case State::scheme:
      if (c != kEof && (is_ascii_alpha(static_cast<unsigned char>(c)) ||
                        is_ascii_digit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) {
        buffer_.push_back(static_cast<char>(is_ascii_alpha(static_cast<unsigned char>(c)) ? (c | 0x20) : c));
        return std::nullopt;
      }
      if (c != ':') return "relative URL without a base";
      url_.scheme = std::move(buffer_);
      // A moved-from string has an unspecified value, so it is cleared before the next state
      // appends to it.
      buffer_.clear();
      if (url_.scheme == "file") {
        state_ = State::file;
      } else if (special()) {
        state_ = State::special_authority_slashes;
      } else if (!remaining().empty() && remaining().front() == '/') {
        state_ = State::path_or_authority;
        ++pointer_;
      } else {
        // Reached when no slash follows the colon of a scheme that is not special, as in
        // "mailto:x".
        url_.has_opaque_path = true;
        state_ = State::opaque_path;
      }
      return std::nullopt;

    case State::special_authority_slashes:
      state_ = State::special_authority_ignore_slashes;
      if (c == '/' && !remaining().empty() && remaining().front() == '/') {
        ++pointer_;
      } else {
        --pointer_;
      }
      return std::nullopt;

    case State::special_authority_ignore_slashes:
      if (c != '/' && c != '\\') {
        state_ = State::authority;
        --pointer_;
      }
      return std::nullopt;

    case State::path_or_authority:
      if (c == '/') {
        state_ = State::authority;
      } else {
        state_ = State::path;
        --pointer_;
      }
      return std::nullopt;

    case State::authority:
      return authority(c);
    case State::host:
      return host(c);
    case State::port:
      return port(c);

    case State::file:
      url_.scheme = "file";
      // A file URL has a host that is present but empty until file_host() finds another.
      url_.host = "";
      if (c == '/' || c == '\\') {
        state_ = State::file_slash;
      } else {
        state_ = State::path;
        --pointer_;
      }
      return std::nullopt;

    case State::file_slash:
      if (c == '/' || c == '\\') {
        state_ = State::file_host;
      } else {
        state_ = State::path;
        --pointer_;
      }
      return std::nullopt;

    case State::file_host:
      return file_host(c);

    case State::path_start:
      if (special()) {
        state_ = State::path;
        if (c != '/' && c != '\\') --pointer_;
      } else if (c == '?') {
        url_.query = "";
        state_ = State::query;
      } else if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != kEof) {
        state_ = State::path;
        if (c != '/') --pointer_;
      }
      return std::nullopt;

    case State::path:
      path(c);
      return std::nullopt;
    case State::opaque_path:
      opaque_path(c);
      return std::nullopt;

    case State::query:
      if (c == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c != kEof) {
        append_encoded(*url_.query, static_cast<unsigned char>(c),
                       special() ? EncodeSet::special_query : EncodeSet::query);
      }
      return std::nullopt;

    case State::fragment:
      if (c != kEof) append_encoded(*url_.fragment, static_cast<unsigned char>(c), EncodeSet::fragment);
      return std::nullopt;
  }
  return std::nullopt;
}

// Splits off the credentials. Text is buffered until an '@' proves that it was userinfo; without a
// further '@' the buffered text is the host and port, which are read again in the host state.
std::optional<std::string> Machine::authority(int c) {
  if (c == '@') {
    // An earlier '@' turned out to be part of the credentials. For "a@b@h" the second '@' makes
    // the buffer "%40b", and the username becomes "a%40b"; the userinfo set leaves '%' alone, so
    // the escape is not encoded twice.
    if (at_sign_seen_) buffer_.insert(0, "%40");
    at_sign_seen_ = true;
    for (char ch : buffer_) {
      // Just the first colon separates username and password; later ones are encoded, so "u:p:q@h"
      // has the password "p%3Aq".
      if (ch == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      append_encoded(password_token_seen_ ? url_.password : url_.username, static_cast<unsigned char>(ch),
                     EncodeSet::userinfo);
    }
    buffer_.clear();
    return std::nullopt;
  }
  if (ends_authority(c)) {
    if (at_sign_seen_ && buffer_.empty()) return "credentials without a host";
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::host;
    return std::nullopt;
  }
  buffer_.push_back(static_cast<char>(c));
  return std::nullopt;
}

std::optional<std::string> Machine::host(int c) {
  // Colons inside brackets belong to an IPv6 address and do not start a port.
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) return "empty host";
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return parsed.error();
    url_.host = std::move(parsed).value();
    buffer_.clear();
    state_ = State::port;
    return std::nullopt;
  }
  if (ends_authority(c)) {
    // The delimiter is left for path_start, which needs to see whether it is a slash, '?' or '#'.
    --pointer_;
    if (special() && buffer_.empty()) return "empty host";
    auto parsed = parse_host(buffer_, !special());
    if (!parsed) return parsed.error();
    url_.host = std::move(parsed).value();
    buffer_.clear();
    state_ = State::path_start;
    return std::nullopt;
  }
  if (c == '[') inside_brackets_ = true;
  if (c == ']') inside_brackets_ = false;
  buffer_.push_back(static_cast<char>(c));
  return std::nullopt;
}

std::optional<std::string> Machine::port(int c) {
  if (c != kEof && is_ascii_digit(static_cast<unsigned char>(c))) {
    buffer_.push_back(static_cast<char>(c));
    return std::nullopt;
  }
  if (!ends_authority(c)) return "invalid port number";
  if (!buffer_.empty()) {
    uint32_t value = 0;
    for (char digit : buffer_) {
      value = value * 10 + static_cast<uint32_t>(digit - '0');
      // Checking after each digit keeps value from overflowing however many digits follow; leading
      // zeros are harmless.
      if (value > 65535) return "invalid port number";
    }
    const auto port = static_cast<uint16_t>(value);
    url_.port = default_port(url_.scheme) == port ? std::nullopt : std::optional<uint16_t>(port);
    buffer_.clear();
  }
  state_ = State::path_start;
  --pointer_;
  return std::nullopt;
}

std::optional<std::string> Machine::file_host(int c) {
  if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
      // The drive letter stays in the buffer and becomes the first path segment.
      state_ = State::path;
    } else if (buffer_.empty()) {
      url_.host = "";
      state_ = State::path_start;
    } else {
      auto parsed = parse_host(buffer_, false);
      if (!parsed) return parsed.error();
      url_.host = parsed.value() == "localhost" ? std::string() : std::move(parsed).value();
      buffer_.clear();
      state_ = State::path_start;
    }
    return std::nullopt;
  }
  buffer_.push_back(static_cast<char>(c));
  return std::nullopt;
}

// Collects one encoded segment in buffer_ and stores it at each delimiter or at the end of input.
// The dot tests run on the encoded text, where "%2e" is still spelled out because '%' is not
// encoded in paths.
void Machine::path(int c) {
  const bool backslash = special() && c == '\\';
  if (c == kEof || c == '/' || backslash || c == '?' || c == '#') {
    const bool slash = c == '/' || backslash;
    if (is_double_dot(buffer_)) {
      shorten_path(url_);
      // A trailing dot segment leaves an empty last segment to keep the final slash: "/a/b/.."
      // becomes "a" and "", that is "/a/". When a slash follows, the next segment supplies it.
      if (!slash) url_.path.emplace_back();
    } else if (is_single_dot(buffer_)) {
      if (!slash) url_.path.emplace_back();
    } else {
      if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
      url_.path.push_back(std::move(buffer_));
    }
    buffer_.clear();
    if (c == '?') {
      url_.query = "";
      state_ = State::query;
    } else if (c == '#') {
      url_.fragment = "";
      state_ = State::fragment;
    }
    return;
  }
  append_encoded(buffer_, static_cast<unsigned char>(c), EncodeSet::path);
}

void Machine::opaque_path(int c) {
  if (c == '?') {
    url_.query = "";
    state_ = State::query;
  } else if (c == '#') {
    url_.fragment = "";
    state_ = State::fragment;
  } else if (c == ' ') {
    // A space right before the query or fragment would be lost to trimming
    // when the URL is reparsed, so it is kept encoded.
    const std::string_view rest = remaining();
    // Looks one byte ahead, so in a run of spaces just the last is encoded: "x:a  ?q" gives the
    // opaque path "a %20".
    const bool before_query_or_fragment = !rest.empty() && (rest.front() == '?' || rest.front() == '#');
    url_.opaque_path += before_query_or_fragment ? "%20" : " ";
  } else if (c != kEof) {
    append_encoded(url_.opaque_path, static_cast<unsigned char>(c), EncodeSet::c0_control);
  }
}

}  // namespace

platform::Result<UrlRecord> run_state_machine(std::string_view input) { return Machine(input).run(); }

}  // namespace url::detail
