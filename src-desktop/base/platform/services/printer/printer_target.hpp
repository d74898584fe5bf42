#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/result.hpp"

namespace platform::printer {

// Where raw bytes (ESC/POS and compatible streams) go.
struct CupsQueue {
  std::string name;
};
struct NetworkPrinter {
  std::string host;
  std::uint16_t port = 9100;
};
struct DevicePrinter {
  std::filesystem::path path;
};
using RawTarget = std::variant<CupsQueue, NetworkPrinter, DevicePrinter>;

// Bounds of what the page may hand over.
inline constexpr std::size_t kMaxRawBytes = 256 * 1024;
inline constexpr std::size_t kMaxHtmlBytes = 1024 * 1024;
inline constexpr std::size_t kMaxNameLength = 127;
inline constexpr std::uint16_t kFirstRawPort = 9100;
inline constexpr std::uint16_t kLastRawPort = 9109;

// A CUPS destination name: printable, without '/', '#', space or controls (CUPS's own rule).
Result<std::string> check_queue_name(std::string_view name);

// Raw network printers live on the shop's own network: a loopback, private or link-local address (IPv4 or IPv6
// literal) or a host name, whose resolved addresses the transport checks the same way before connecting. Ports are
// the raw printing ports 9100–9109.
Result<NetworkPrinter> check_network_printer(std::string_view host, std::int64_t port);
bool is_local_network_address(std::string_view literal);

// Only the kernel's line-printer devices (/dev/usb/lpN, /dev/lpN), and only when the path is such a character
// device once links are resolved.
Result<std::filesystem::path> check_device_path(std::string_view path);

// Reads `{"kind":"cups","name":…}`, `{"kind":"network","host":…,"port":…}` or `{"kind":"device","path":…}`.
Result<RawTarget> raw_target_from_json(const nlohmann::json& value);
nlohmann::json raw_target_to_json(const RawTarget& target);
std::string describe(const RawTarget& target);

}  // namespace platform::printer
