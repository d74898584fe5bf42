/*
 * Turns text into a Url and back into its normalised form. parse() checks the encoding, strips the
 * input and passes it to the state machine; the record that comes back is moved into a Url, which
 * serialises it once at construction, so href() only returns a stored string. The other free
 * functions are thin doors to the detail helpers.
 */
#include "url/url.hpp"

#include <unicode/ustring.h>

#include "url/host.hpp"
#include "url/parser.hpp"
#include "url/percent_encode.hpp"

namespace url {

namespace {

// With no buffer and capacity 0, ICU only measures the text, so valid non-empty input ends in
// U_BUFFER_OVERFLOW_ERROR and empty input in the not-terminated warning: both count as valid. The
// size check keeps the cast to int32_t from going negative.
bool is_valid_utf8(std::string_view input) {
  if (input.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(nullptr, 0, &length, input.data(), static_cast<int32_t>(input.size()), &status);
  return status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING || U_SUCCESS(status);
}

bool is_c0_control_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Strips leading and trailing C0 controls and spaces, and drops every tab and newline.
std::string preprocess(std::string_view input) {
  while (!input.empty() && is_c0_control_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_control_or_space(input.back())) input.remove_suffix(1);
  std::string out;
  out.reserve(input.size());
  for (char c : input) {
    if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

std::string serialize(const UrlRecord& record, std::string_view path) {
  std::string out = record.scheme + ":";
  if (record.host) {
    out += "//";
    if (!record.username.empty() || !record.password.empty()) {
      out += record.username;
      if (!record.password.empty()) out += ":" + record.password;
      out += "@";
    }
    out += *record.host;
    if (record.port) out += ":" + std::to_string(*record.port);
  } else if (!record.has_opaque_path && record.path.size() > 1 && record.path.front().empty()) {
    // Keeps "//" at the start of the path from reading as an authority.
    out += "/.";
  }
  out += path;
  if (record.query) out += "?" + *record.query;
  if (record.fragment) out += "#" + *record.fragment;
  return out;
}

}  // namespace

// record_ must stay declared before href_: members are initialised in that order, and both
// serialize() and path() read the finished record.
Url::Url(UrlRecord record) : record_(std::move(record)), href_(serialize(record_, path())) {}

std::string Url::path() const {
  if (record_.has_opaque_path) return record_.opaque_path;
  std::string out;
  // An empty segment still adds its slash: no segments give "", one empty segment gives "/".
  for (const std::string& segment : record_.path) out += "/" + segment;
  return out;
}

bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

platform::Result<Url> parse(std::string_view input) {
  if (!is_valid_utf8(input)) return platform::make_error("input is not valid UTF-8");
  auto record = detail::run_state_machine(preprocess(input));
  if (!record) return platform::make_error(record.error());
  return Url(std::move(record).value());
}

platform::Result<std::string> domain_to_ascii(std::string_view domain) { return detail::domain_to_ascii(domain); }

std::string percent_decode(std::string_view input) { return detail::percent_decode(input); }

}  // namespace url
