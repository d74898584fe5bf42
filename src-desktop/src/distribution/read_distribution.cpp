#include "distribution/read_distribution.hpp"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/files/unique_fd.hpp"

namespace shell_desktop {

namespace {

// The whole file, or the system's reason why it could not be read to its end
// (a directory, an I/O error mid-file): never a short text reported as success.
platform::Result<std::string> read_whole_file(const std::filesystem::path& path) {
  const platform::files::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return platform::make_error(std::strerror(errno));
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return platform::make_error(std::strerror(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// GLib's validation refuses U+0000, which is valid UTF-8: each stretch between
// NUL bytes is validated on its own.
std::optional<std::size_t> first_invalid_utf8_byte(const std::string& text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t nul = std::min(text.find('\0', start), text.size());
    const char* end = nullptr;
    if (!g_utf8_validate_len(text.data() + start, nul - start, &end))
      return static_cast<std::size_t>(end - text.data());
    start = nul + 1;
  }
  return std::nullopt;
}

}  // namespace

platform::Result<std::string> read_distribution_text(const platform::Result<std::filesystem::path>& resource_dir) {
  if (!resource_dir) {
    return platform::make_error("não foi possível resolver o recurso distribution.json: " + resource_dir.error());
  }
  const std::filesystem::path path = resource_dir.value() / "distribution.json";
  const auto fail = [&path](const std::string& reason) {
    return platform::make_error("não foi possível ler " + path.string() + ": " + reason);
  };

  auto content = read_whole_file(path);
  if (!content) return fail(content.error());
  std::string text = std::move(content).value();
  if (auto invalid = first_invalid_utf8_byte(text)) {
    return fail("o arquivo não é UTF-8 válido (byte " + std::to_string(*invalid) + ")");
  }
  return text;
}

void read_distribution(const platform::PathService& paths, platform::Responder responder) {
  auto text = read_distribution_text(paths.resource_dir());
  if (!text) return responder.reject(text.error());
  responder.resolve(text.value());
}

}  // namespace shell_desktop
