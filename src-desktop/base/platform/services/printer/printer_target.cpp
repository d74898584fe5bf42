/*
 * Checks where raw print data may go and converts such a target to and from JSON.
 * raw_target_from_json picks a branch by kind and hands the fields to the matching check, so a
 * target it returns has passed that check; refusals come back as errors starting with "invalid
 * args: ". Queue names and hosts are judged by their text alone, while a device path is also
 * looked up on disk. Host names are not resolved here: that is left to the transport, which reuses
 * is_local_network_address.
 */
#include "platform/services/printer/printer_target.hpp"

#include <gio/gio.h>
#include <sys/stat.h>

#include <regex>

#include "platform/core/gobject_ptr.hpp"

namespace platform::printer {

namespace {

Error invalid(const std::string& detail) { return make_error("invalid args: " + detail); }

// The whole string has to match, so /dev/usb/lp0 passes but /dev/lp1234 or a longer path below it
// does not.
bool is_device_name(const std::string& path) {
  static const std::regex device_pattern(R"(/dev/(usb/lp|lp)[0-9]{1,3})");
  return std::regex_match(path, device_pattern);
}

}  // namespace

Result<std::string> check_queue_name(std::string_view name) {
  if (name.empty()) return invalid("printer name is empty");
  if (name.size() > kMaxNameLength) return invalid("printer name is longer than 127 characters");
  // Reading bytes as unsigned keeps UTF-8 letters allowed: as signed values, bytes from 0x80 up
  // would be negative and fall under the test for ' '.
  for (const unsigned char c : name) {
    if (c <= ' ' || c == 0x7f || c == '/' || c == '#' || c == '\\' || c == '\'' || c == '"') {
      return invalid("printer name holds a character CUPS does not allow: \"" + std::string(name) + "\"");
    }
  }
  return std::string(name);
}

bool is_local_network_address(std::string_view literal) {
  const std::string text(literal);
  auto address = GObjectPtr<GInetAddress>::adopt(g_inet_address_new_from_string(text.c_str()));
  // Text that is not an IP literal, such as a host name, gives null here and counts as not local.
  if (!address) return false;
  if (g_inet_address_get_is_loopback(address.get()) || g_inet_address_get_is_link_local(address.get()) ||
      g_inet_address_get_is_site_local(address.get())) {
    return true;
  }
  // IPv6 unique local addresses (fc00::/7): GLib's site-local test covers only the deprecated fec0::/10.
  if (g_inet_address_get_family(address.get()) == G_SOCKET_FAMILY_IPV6) {
    const auto* bytes = g_inet_address_to_bytes(address.get());
    // The mask drops the lowest bit, so first bytes 0xfc and 0xfd both match. The family test
    // above matters, since an IPv4 address starting with 252 would match too.
    return (bytes[0] & 0xfe) == 0xfc;
  }
  return false;
}

Result<NetworkPrinter> check_network_printer(std::string_view host, std::int64_t port) {
  if (host.empty()) return invalid("printer host is empty");
  if (host.size() > 253) return invalid("printer host is longer than 253 characters");
  // The range is tested on the 64-bit value, before the cast to 16 bits: 74636 would otherwise
  // wrap to 9100 and look valid.
  if (port < kFirstRawPort || port > kLastRawPort) {
    return invalid("printer port not allowed: " + std::to_string(port) + " (raw printing uses 9100-9109)");
  }
  const std::string text(host);
  if (g_hostname_is_ip_address(text.c_str())) {
    if (!is_local_network_address(text))
      return invalid("printer host not allowed: " + text + " is not on the local network");
    return NetworkPrinter{text, static_cast<std::uint16_t>(port)};
  }
  // Each label has 1 to 63 characters (1 + 61 + 1), starts and ends with a letter or digit, and is
  // joined to the next by one dot; underscores and a trailing dot are refused.
  static const std::regex host_name_pattern(
      R"([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*)");
  if (!std::regex_match(text, host_name_pattern)) return invalid("printer host is not a host name: \"" + text + "\"");
  return NetworkPrinter{text, static_cast<std::uint16_t>(port)};
}

Result<std::filesystem::path> check_device_path(std::string_view path) {
  const std::string given(path);
  if (!is_device_name(given))
    return invalid("not a printer device: \"" + given + "\" (expected /dev/usb/lpN or /dev/lpN)");
  std::error_code error;
  const auto resolved = std::filesystem::canonical(given, error);
  if (error) return invalid("printer device not found: " + given);
  struct stat info {};
  // The name is tested again after links are resolved, because an accepted name may be a link to
  // some other device. The order counts: stat has to fill info before its mode is read.
  if (!is_device_name(resolved.string()) || ::stat(resolved.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) {
    return invalid("not a printer device: " + given);
  }
  return resolved;
}

Result<RawTarget> raw_target_from_json(const nlohmann::json& value) {
  if (!value.is_object()) return invalid("printer target must be an object");
  const auto kind = value.value("kind", std::string());
  if (kind == "cups") {
    if (!value.contains("name") || !value["name"].is_string()) return invalid("printer target needs a name");
    auto name = check_queue_name(value["name"].get<std::string>());
    if (!name) return make_error(name.error());
    return RawTarget{CupsQueue{name.value()}};
  }
  if (kind == "network") {
    if (!value.contains("host") || !value["host"].is_string()) return invalid("network printer needs a host");
    // A missing port means 9100, whereas one that is present but not an integer is an error.
    std::int64_t port = kFirstRawPort;
    if (value.contains("port")) {
      if (!value["port"].is_number_integer()) return invalid("printer port must be an integer");
      port = value["port"].get<std::int64_t>();
    }
    auto printer = check_network_printer(value["host"].get<std::string>(), port);
    if (!printer) return make_error(printer.error());
    return RawTarget{printer.value()};
  }
  if (kind == "device") {
    if (!value.contains("path") || !value["path"].is_string()) return invalid("printer device needs a path");
    auto path = check_device_path(value["path"].get<std::string>());
    if (!path) return make_error(path.error());
    return RawTarget{DevicePrinter{path.value()}};
  }
  return invalid("printer target kind must be \"cups\", \"network\" or \"device\"");
}

nlohmann::json raw_target_to_json(const RawTarget& target) {
  if (const auto* queue = std::get_if<CupsQueue>(&target)) return {{"kind", "cups"}, {"name", queue->name}};
  if (const auto* network = std::get_if<NetworkPrinter>(&target)) {
    return {{"kind", "network"}, {"host", network->host}, {"port", network->port}};
  }
  // With the other two alternatives ruled out, only DevicePrinter is left; a fourth type in
  // RawTarget would make std::get throw here and in describe.
  return {{"kind", "device"}, {"path", std::get<DevicePrinter>(target).path.string()}};
}

std::string describe(const RawTarget& target) {
  if (const auto* queue = std::get_if<CupsQueue>(&target)) return "CUPS queue " + queue->name;
  if (const auto* network = std::get_if<NetworkPrinter>(&target)) {
    return network->host + ":" + std::to_string(network->port);
  }
  return std::get<DevicePrinter>(target).path.string();
}

}  // namespace platform::printer
