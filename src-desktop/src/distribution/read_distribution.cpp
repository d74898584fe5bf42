#include "distribution/read_distribution.hpp"

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace shell_desktop {

platform::Result<std::string> read_distribution_text(const platform::Result<std::filesystem::path>& resource_dir) {
  if (!resource_dir) {
    return platform::make_error("não foi possível resolver o recurso distribution.json: " + resource_dir.error());
  }
  const std::filesystem::path path = resource_dir.value() / "distribution.json";
  const auto fail = [&path](const std::string& reason) {
    return platform::make_error("não foi possível ler " + path.string() + ": " + reason);
  };

  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return fail(std::strerror(errno));
  std::string text = content.str();
  const char* end = nullptr;
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), &end)) {
    return fail("o arquivo não é UTF-8 válido (byte " + std::to_string(end - text.data()) + ")");
  }
  return text;
}

void read_distribution(const platform::PathService& paths, platform::Responder responder) {
  auto text = read_distribution_text(paths.resource_dir());
  if (!text) return responder.reject(text.error());
  responder.resolve(text.value());
}

}  // namespace shell_desktop
