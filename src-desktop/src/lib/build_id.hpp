#pragma once

namespace shell_desktop {

// The commit this executable was built from (written at every build).
extern const char kBuildId[];

}  // namespace shell_desktop
