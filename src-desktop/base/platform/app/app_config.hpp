#pragma once

#include <string>
#include <vector>

#include "platform/assets/asset_table.hpp"
#include "platform/assets/csp.hpp"

namespace platform {

struct WindowConfig {
  std::string label;
  std::string title;
  std::string page;  // embedded page the window opens, e.g. "index.html"
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool file_drop = true;
};

// Everything compiled into the application: identity, window, embedded web
// layer and how it is served. What the page may call follows from the
// registered plugins and host commands.
struct AppConfig {
  std::string product_name;
  std::string version;
  std::string build_id;  // the commit the executable was built from
  std::string identifier;
  std::string asset_scheme;  // the page's own origin is asset_scheme + "://localhost"
  WindowConfig window;
  const AssetTable* assets = nullptr;
  CspDirectives csp;
  std::string style_nonce_placeholder;
  std::vector<std::string> deep_link_schemes;
  // The HTTP fetch bridge admits https URLs on these domains and their subdomains.
  std::vector<std::string> fetch_scope_suffixes;
  std::string resource_dir;
  // Links to https pages open in the system browser instead of being refused.
  bool open_external_links = false;
  bool automation = false;

  std::string origin() const { return asset_scheme + "://localhost"; }
};

}  // namespace platform
