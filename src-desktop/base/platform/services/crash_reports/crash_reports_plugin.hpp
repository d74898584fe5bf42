#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/app/plugin.hpp"

namespace platform::crash_reports {

// The "crash" command group: the last crashes of this program, from
// systemd-coredump where the system hands crashes to it, else from the
// reports the host's own recorder (installed here) writes into `dir`.
class CrashReportsPlugin final : public Plugin {
 public:
  CrashReportsPlugin(std::filesystem::path dir, std::string executable);
  std::string name() const override { return "crash_reports"; }
  Result<CommandTable> init(App& app) override;

 private:
  std::filesystem::path dir_;
  std::string executable_;
  bool system_collects_ = false;
};

}  // namespace platform::crash_reports
