/*
 * Carries status requests and print jobs to a network printer or a line-printer device. Both paths
 * run alike: open the target, send the status request, collect up to three answer bytes, and for a
 * job write the data only if the reported code does not block printing. Sockets and device
 * descriptors have separate read and write loops, each working against a deadline fixed when it
 * starts, so slow progress does not extend the wait. Failure to reach the printer becomes the
 * Offline refusal, but silence after a delivered request counts as NoAnswer and lets the job go
 * ahead.
 */
#include "platform/services/printer/raw_transport.hpp"

#include <fcntl.h>
#include <gio/gio.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/gobject_ptr.hpp"
#include "platform/files/unique_fd.hpp"

namespace platform::printer {

namespace {

using Clock = std::chrono::steady_clock;

Error offline() { return make_error(refusal(StatusCode::Offline)); }

// Every address the name stands for must be on the local network, or no connection is made.
Result<GObjectPtr<GInetSocketAddress>> local_address(const NetworkPrinter& printer) {
  GResolver* resolver = g_resolver_get_default();
  GError* raw = nullptr;
  GList* addresses = g_resolver_lookup_by_name(resolver, printer.host.c_str(), nullptr, &raw);
  g_object_unref(resolver);
  GErrorPtr error(raw);
  if (error) return offline();
  GObjectPtr<GInetSocketAddress> chosen;
  bool all_local = true;
  for (GList* item = addresses; item != nullptr; item = item->next) {
    auto* address = G_INET_ADDRESS(item->data);
    GCharPtr text(g_inet_address_to_string(address));
    if (!is_local_network_address(text.get())) all_local = false;
    // The first address is the one used, but the loop still goes through the rest: a name with one
    // private and one public address is refused.
    if (!chosen) {
      chosen = GObjectPtr<GInetSocketAddress>::adopt(
          G_INET_SOCKET_ADDRESS(g_inet_socket_address_new(address, printer.port)));
    }
  }
  g_resolver_free_addresses(addresses);
  if (!all_local || !chosen) {
    return make_error("invalid args: printer host not allowed: " + printer.host + " is not on the local network");
  }
  return chosen;
}

struct Connection {
  GObjectPtr<GSocketConnection> stream;
  GSocket* socket() const { return g_socket_connection_get_socket(stream.get()); }
};

// Connects to the address that local_address has checked, not to the name, so no second lookup can
// lead elsewhere.
Result<Connection> connect_to(const NetworkPrinter& printer, const RawTimeouts& timeouts) {
  auto address = local_address(printer);
  if (!address) return make_error(address.error());
  auto client = GObjectPtr<GSocketClient>::adopt(g_socket_client_new());
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeouts.connect).count();
  // GLib takes whole seconds and reads 0 as no time-out, hence the minimum of 1: 5000 ms gives 5,
  // and 400 ms truncates to 0 and becomes 1.
  g_socket_client_set_timeout(client.get(), static_cast<guint>(seconds > 0 ? seconds : 1));
  GError* raw = nullptr;
  auto connection = GObjectPtr<GSocketConnection>::adopt(
      g_socket_client_connect(client.get(), G_SOCKET_CONNECTABLE(address.value().get()), nullptr, &raw));
  GErrorPtr error(raw);
  if (error || !connection) return offline();
  return Connection{connection};
}

// Sends may be partial, so it loops until all bytes are gone, with one deadline for the whole run.
bool write_all(GSocket* socket, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    // Rounds up to whole seconds, since 0 would switch the time-out off: 1 ms left gives 1, 1500
    // ms gives 2.
    g_socket_set_timeout(socket, static_cast<guint>((left + 999) / 1000));
    GError* raw = nullptr;
    const gssize n =
        g_socket_send(socket, reinterpret_cast<const gchar*>(bytes.data() + sent), bytes.size() - sent, nullptr, &raw);
    GErrorPtr error(raw);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads the three status answers; an empty vector when the printer stays silent.
std::vector<std::uint8_t> read_answer(GSocket* socket, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> answer;
  const auto deadline = Clock::now() + timeout;
  // The three answers may arrive in separate pieces, so it gathers them until there are three
  // bytes, time runs out or the connection ends. One read can bring in more than three, and the
  // parser then rejects the answer.
  while (answer.size() < 3) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    GPollFD poll_fd{g_socket_get_fd(socket), G_IO_IN, 0};
    // Waiting in poll keeps the millisecond limit; the socket's own time-out counts in seconds.
    if (g_poll(&poll_fd, 1, static_cast<gint>(left)) <= 0) break;
    std::uint8_t buffer[16];
    GError* raw = nullptr;
    const gssize n = g_socket_receive(socket, reinterpret_cast<gchar*>(buffer), sizeof buffer, nullptr, &raw);
    GErrorPtr error(raw);
    if (n <= 0) break;
    answer.insert(answer.end(), buffer, buffer + n);
  }
  return answer;
}

// Wrong or missing bytes leave the code at its default, NoAnswer. online is set because the
// request itself was delivered.
PrinterStatus status_from(const std::vector<std::uint8_t>& answer) {
  if (auto parsed = parse_realtime_status(answer)) return *parsed;
  PrinterStatus silent;
  silent.online = true;
  return silent;
}

// The status time-out applies once to the write and again to the read, so the defaults allow about
// 3 seconds in all.
Result<PrinterStatus> ask(GSocket* socket, const RawTimeouts& timeouts) {
  if (!write_all(socket, kRealtimeStatusRequest, Clock::now() + timeouts.status)) return offline();
  return status_from(read_answer(socket, timeouts.status));
}

// The device as a descriptor; line-printer drivers answer status on read.
Result<files::UniqueFd> open_device(const DevicePrinter& printer) {
  // Non-blocking mode leaves the waiting to poll, where the deadline applies. If read access is
  // refused, the write-only attempt still allows printing; no status can be read then, and the
  // result is NoAnswer.
  files::UniqueFd fd(::open(printer.path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) fd = files::UniqueFd(::open(printer.path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd) {
    // Missing permission gets its own message, because checking the cable or power would not help
    // the operator.
    if (errno == EACCES || errno == EPERM) {
      return make_error("failed: sem permissão para usar " + printer.path.string() + " (grupo lp)");
    }
    return offline();
  }
  return fd;
}

bool write_device(int fd, std::span<const std::uint8_t> bytes, Clock::time_point deadline) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd poll_fd{fd, POLLOUT, 0};
    // A poll that times out or is interrupted goes back to the deadline test, which decides
    // whether to give up.
    if (::poll(&poll_fd, 1, static_cast<int>(left)) <= 0) continue;
    const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

std::vector<std::uint8_t> read_device(int fd, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> answer;
  const auto deadline = Clock::now() + timeout;
  while (answer.size() < 3) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd poll_fd{fd, POLLIN, 0};
    if (::poll(&poll_fd, 1, static_cast<int>(left)) <= 0) break;
    std::uint8_t buffer[16];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // Nothing to read yet, or a signal, is no failure: the loop tries again while time is left.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    answer.insert(answer.end(), buffer, buffer + n);
  }
  return answer;
}

Result<PrinterStatus> ask_device(int fd, const RawTimeouts& timeouts) {
  if (!write_device(fd, kRealtimeStatusRequest, Clock::now() + timeouts.status)) return offline();
  return status_from(read_device(fd, timeouts.status));
}

}  // namespace

Result<PrinterStatus> query_status(const NetworkPrinter& printer, const RawTimeouts& timeouts) {
  auto connection = connect_to(printer, timeouts);
  if (!connection) return make_error(connection.error());
  return ask(connection.value().socket(), timeouts);
}

Result<PrinterStatus> query_status(const DevicePrinter& printer, const RawTimeouts& timeouts) {
  auto fd = open_device(printer);
  if (!fd) return make_error(fd.error());
  return ask_device(fd.value().get(), timeouts);
}

// Status and job share one connection. The status returned on success is the one read before the
// job, so it does not show paper running out during printing.
Result<PrinterStatus> send_raw(const NetworkPrinter& printer, std::span<const std::uint8_t> bytes,
                               const RawTimeouts& timeouts) {
  auto connection = connect_to(printer, timeouts);
  if (!connection) return make_error(connection.error());
  GSocket* socket = connection.value().socket();
  auto status = ask(socket, timeouts);
  if (!status) return status;
  if (blocks_printing(status.value().code)) return make_error(refusal(status.value().code));
  // The write deadline starts only now, so time spent on the status is not taken from it. On
  // failure part of the job may already have reached the printer, and sending it again can print
  // that part twice.
  if (!write_all(socket, bytes, Clock::now() + timeouts.write)) {
    return make_error("timeout: A impressora não recebeu o trabalho a tempo");
  }
  GError* raw = nullptr;
  // A close error does not change the result; it is taken over by GErrorPtr only to be freed.
  g_io_stream_close(G_IO_STREAM(connection.value().stream.get()), nullptr, &raw);
  GErrorPtr error(raw);
  return status;
}

// Follows the same steps as the network version, with the device opened once for both the status
// and the job.
Result<PrinterStatus> send_raw(const DevicePrinter& printer, std::span<const std::uint8_t> bytes,
                               const RawTimeouts& timeouts) {
  auto fd = open_device(printer);
  if (!fd) return make_error(fd.error());
  auto status = ask_device(fd.value().get(), timeouts);
  if (!status) return status;
  if (blocks_printing(status.value().code)) return make_error(refusal(status.value().code));
  if (!write_device(fd.value().get(), bytes, Clock::now() + timeouts.write)) {
    return make_error("timeout: A impressora não recebeu o trabalho a tempo");
  }
  return status;
}

}  // namespace platform::printer
