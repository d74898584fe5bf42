#pragma once

#include <string>

namespace shell_desktop {

// The text of --help. The man page is generated from it, so it stays the one
// description of the command line.
std::string usage_text(const std::string& program, bool dev_build);

// The text of --version: the program name and its version on the first line.
std::string version_text(const std::string& program);

}  // namespace shell_desktop
