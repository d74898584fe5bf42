/*
 * Reads descriptors and files into strings through POSIX calls, and turns errno into text for
 * messages.
 */
#include "mfe_proxy/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/files/unique_fd.hpp"

namespace mfe_proxy::detail {

std::string errno_text() { return std::error_code(errno, std::generic_category()).message(); }

std::optional<std::string> read_all(int fd) {
  std::string out;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the call before it read anything, so it is repeated; other errors
      // drop what was gathered and return nothing.
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) return out;
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

std::optional<std::string> read_file(const std::string& path) {
  const platform::files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  return read_all(fd.get());
}

}  // namespace mfe_proxy::detail
