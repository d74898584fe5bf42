#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

namespace platform::crash_reports {

// Host reports kept on disk, and crashes listed to support: the last few are
// enough to ask for the right core dump; each report is a few hundred bytes.
inline constexpr std::size_t kReportsKept = 10;
inline constexpr std::size_t kLargestReport = 4096;
inline constexpr const char* kReportPrefix = "crash-";

struct CrashReport {
  std::int64_t time_ms = 0;
  int signal = 0;
  std::string version;   // empty when the collector does not know it
  std::string build_id;  // likewise
  std::string source;    // "host" or "systemd-coredump"
  bool core_kept = false;
};

nlohmann::json to_json(const CrashReport& report);

// One report written by the recorder; nothing for a file that is not one.
std::optional<CrashReport> parse_host_report(std::string_view text);
// The newest reports of `dir` first, at most `limit`; unreadable files are skipped.
std::vector<CrashReport> read_host_reports(const std::filesystem::path& dir, std::size_t limit);
// What `coredumpctl --json=short list` prints, newest first, at most `limit`.
std::vector<CrashReport> parse_coredump_list(std::string_view json, std::size_t limit);
// True when the kernel hands crashes to systemd-coredump (its core_pattern pipes to it).
bool systemd_collects_cores(std::string_view core_pattern);
// Crashes of `executable` that systemd-coredump kept; blocking (runs coredumpctl).
Result<std::vector<CrashReport>> read_coredumps(const std::string& executable, std::size_t limit);
// Bytes taken by the regular files of `dir`.
std::uintmax_t directory_bytes(const std::filesystem::path& dir);

}  // namespace platform::crash_reports
