/*
 * Reads the machine's node name, makes it valid UTF-8 and answers the page's command with it.
 */
#include "lib/host_name.hpp"

#include <glib.h>
#include <sys/utsname.h>

#include "platform/core/gobject_ptr.hpp"

namespace shell_desktop {

std::string utf8_lossy(std::string_view bytes) {
  platform::GCharPtr valid(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size())));
  return valid ? std::string(valid.get()) : std::string();
}

std::string read_host_name() {
  struct utsname name {};
  // A failed call gives an empty name, so the command still resolves and never rejects.
  if (uname(&name) != 0) return {};
  return utf8_lossy(name.nodename);
}

void host_name(const nlohmann::json& /*args*/, platform::Responder responder) { responder.resolve(read_host_name()); }

}  // namespace shell_desktop
