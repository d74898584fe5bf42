#pragma once

namespace shell_desktop {

// The whole start-up of the desktop host; returns the process exit status.
int run(int argc, char** argv);

}  // namespace shell_desktop
