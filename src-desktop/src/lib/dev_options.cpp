/*
 * Splits the command line into known options and the rest in one pass, keeping the order of what
 * is left. Help and version are tested before the build kind, so they work in every build.
 */
#include "lib/dev_options.hpp"

#include <filesystem>

namespace shell_desktop {

namespace {

// Moves `i` onto the value, so the caller's loop goes on after it. A relative path is resolved
// against the current directory; it need not exist.
platform::Result<std::string> absolute_value(const std::vector<std::string>& args, std::size_t& i,
                                             const std::string& option) {
  if (i + 1 >= args.size()) return platform::make_error(option + " needs a value");
  ++i;
  std::error_code error;
  auto path = std::filesystem::absolute(args[i], error);
  if (error) return platform::make_error(option + ": " + error.message());
  return path.string();
}

}  // namespace

platform::Result<StartOptions> parse_start_options(const std::vector<std::string>& args, bool dev_build) {
  StartOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (!dev_build) {
      // In production "--automation" ends up here as a plain argument.
      options.args.push_back(arg);
    } else if (arg == "--automation") {
      options.automation = true;
    } else if (arg == "--extra-ca-file" || arg == "--resource-dir") {
      // `arg` stays bound to the option while `i` moves on. A repeated option keeps its last
      // value.
      auto value = absolute_value(args, i, arg);
      if (!value) return platform::make_error(value.error());
      (arg == "--extra-ca-file" ? options.extra_ca_file : options.resource_dir) = value.value();
    } else {
      options.args.push_back(arg);
    }
  }
  return options;
}

}  // namespace shell_desktop
