#pragma once

namespace shell_desktop {

// The commit this executable was built from (written at every build).
extern const char kBuildId[];
// The program's version (the package's, from its changelog).
extern const char kProgramVersion[];

}  // namespace shell_desktop
