/*
 * Decides at start who collects crashes and offers the result as one command. init() reads the
 * kernel's core pattern, installs the host's own recorder unless systemd-coredump takes the cores,
 * and prunes old reports. Each "crash.list" call then reads the disk afresh, using copies of the
 * paths and of that decision.
 */
#include "platform/services/crash_reports/crash_reports_plugin.hpp"

#include <fstream>

#include "platform/app/application.hpp"
#include "platform/app/blocking_command.hpp"
#include "platform/files/prune.hpp"
#include "platform/logging/journal_log.hpp"
#include "platform/runtime/task_runtime.hpp"
#include "platform/services/crash_reports/crash_recorder.hpp"
#include "platform/services/crash_reports/crash_store.hpp"

namespace platform::crash_reports {

namespace {

// A file that cannot be read gives an empty string, which counts as "not systemd", so the recorder
// is installed.
std::string read_core_pattern() {
  std::ifstream in("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(in, pattern);
  return pattern;
}

}  // namespace

CrashReportsPlugin::CrashReportsPlugin(std::filesystem::path dir, std::string executable)
    : dir_(std::move(dir)), executable_(std::move(executable)) {}

Result<CommandTable> CrashReportsPlugin::init(App& app) {
  system_collects_ = systemd_collects_cores(read_core_pattern());
  if (!system_collects_) {
    // A failed install is only logged: the command is still registered and can list earlier
    // reports.
    if (auto installed = install_recorder(dir_, app.config().version, app.config().build_id); !installed) {
      logging::log(logging::Priority::Warning, "crash", "no crash reports: " + installed.error());
    }
  }
  spawn_blocking([dir = dir_]() -> MainContinuation {
    files::prune_to_newest(dir, kReportPrefix, kReportsKept);
    return {};
  });

  return CommandTable{
      "crash",
      {{"crash.list", blocking_command([dir = dir_, executable = executable_,
                                        system = system_collects_](const nlohmann::json&) -> Result<nlohmann::json> {
          nlohmann::json result{{"collector", system ? "systemd-coredump" : "host"},
                                {"storedBytes", directory_bytes(dir)},
                                {"kept", kReportsKept}};
          nlohmann::json reports = nlohmann::json::array();
          // Host reports are listed under either collector. With systemd up to 10 cores follow up
          // to 10 host reports, each group newest first on its own.
          for (const auto& report : read_host_reports(dir, kReportsKept)) reports.push_back(to_json(report));
          if (system) {
            auto cores = read_coredumps(executable, kReportsKept);
            if (cores) {
              for (const auto& report : cores.value()) reports.push_back(to_json(report));
            } else {
              // The command still succeeds with the host reports, and the error travels beside
              // them.
              result["collectorError"] = cores.error();
            }
          }
          result["reports"] = std::move(reports);
          return result;
        })}}};
}

}  // namespace platform::crash_reports
