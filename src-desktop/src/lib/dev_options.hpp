#pragma once

#include <string>
#include <vector>

#include "platform/core/result.hpp"

namespace shell_desktop {

// Options of development builds; a production build accepts none of them and
// passes every argument on unchanged. --help and --version exist in every build.
struct StartOptions {
  bool help = false;
  bool version = false;
  bool automation = false;
  std::string extra_ca_file;      // absolute path, or empty
  std::string resource_dir;       // empty: next to the executable
  std::vector<std::string> args;  // what is left: deep links and anything else
};

platform::Result<StartOptions> parse_start_options(const std::vector<std::string>& args, bool dev_build);

}  // namespace shell_desktop
