/*
 * Builds the --help and --version texts from the caller's program name and the build's constants.
 * The help is assembled in a fixed order: usage, common options, development options if asked for,
 * exit statuses.
 */
#include "lib/usage.hpp"

#include "lib/build_id.hpp"

namespace shell_desktop {

std::string usage_text(const std::string& program, bool dev_build) {
  std::string text = "Usage: " + program + " [OPTION]... [URL]...\n";
  text +=
      "Open the Brenko PDV point-of-sale terminal.\n"
      "\n"
      "Only one instance runs per user session. Started again while it runs, the\n"
      "program hands its brenko: URLs (such as a pairing link\n"
      "brenko://pair?qr=...) to the running window and exits; the window is not\n"
      "raised. Other arguments are ignored.\n"
      "\n"
      "Options:\n"
      "  -h, --help     display this help and exit\n"
      "      --version  output version information and exit\n";
  // A production build passes these words on as plain arguments, so its help must not offer them.
  if (dev_build) {
    text +=
        "\n"
        "Development options:\n"
        "      --automation          let WebKitWebDriver drive the window\n"
        "      --extra-ca-file PATH  trust one more PEM certificate authority for HTTPS\n"
        "      --resource-dir DIR    read distribution.json from DIR\n";
  }
  // The statuses let a supervisor tell an intended close (0) from one that calls for a restart
  // (102).
  text +=
      "\n"
      "Exit status:\n"
      " 0    the operator closed the window, or the URLs were handed to the running\n"
      "      instance\n"
      " 101  the application could not start or gave up; the reason is on standard error\n"
      " 102  the page closed the window (a supervisor starts the terminal again)\n";
  return text;
}

// Starting from the std::string makes each + a concatenation.
std::string version_text(const std::string& program) {
  return program + " " + kProgramVersion + " (build " + kBuildId + ")\n";
}

}  // namespace shell_desktop
