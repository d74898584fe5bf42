/*
 * Turns two crash sources, the host recorder's key=value files and the JSON listing of
 * coredumpctl, into one list of CrashReport values and then into JSON for the page. The parsers
 * take plain text and treat it as untidy input: entries that do not fit are dropped, not reported
 * as errors. The readers around them do the disk and process work, and both paths sort newest
 * first before cutting to the limit.
 */
#include "platform/services/crash_reports/crash_store.hpp"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/core/gobject_ptr.hpp"

namespace platform::crash_reports {

namespace fs = std::filesystem;

namespace {

// 11 gives "SIGSEGV"; a number without an abbreviation falls back to the form "signal N".
std::string signal_name(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

template <typename Number>
std::optional<Number> number(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "12x", " 12" and an empty value are all refused, as is one
  // too large for the type.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Only printable ASCII of a bounded length reaches the page from a file on disk.
std::string field_text(std::string_view value) {
  std::string text;
  for (char c : value.substr(0, 64)) text += (c >= 0x20 && c < 0x7f) ? c : '?';
  return text;
}

}  // namespace

// Empty version and build id become null, so the page can tell "unknown" from a real value.
nlohmann::json to_json(const CrashReport& report) {
  return {{"time", report.time_ms},
          {"signal", report.signal},
          {"signalName", signal_name(report.signal)},
          {"version", report.version.empty() ? nlohmann::json(nullptr) : nlohmann::json(report.version)},
          {"buildId", report.build_id.empty() ? nlohmann::json(nullptr) : nlohmann::json(report.build_id)},
          {"source", report.source},
          {"coreKept", report.core_kept}};
}

// Reads line by line, splitting at the first '=', so a value may itself contain one. Lines without
// '=' and unknown keys such as pid are passed over, but a bad time or signal rejects the whole
// report, and both must be present.
std::optional<CrashReport> parse_host_report(std::string_view text) {
  CrashReport report;
  report.source = "host";
  bool has_time = false, has_signal = false;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // The last line may lack its newline. Without this case npos + 1 would wrap to 0 and the loop
    // would read the same text forever.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "time") {
      auto seconds = number<std::int64_t>(value);
      if (!seconds) return std::nullopt;
      report.time_ms = *seconds * 1000;
      has_time = true;
    } else if (key == "signal") {
      auto signal = number<int>(value);
      // Accepts 1 to 64, the signal numbers of Linux.
      if (!signal || *signal <= 0 || *signal >= 65) return std::nullopt;
      report.signal = *signal;
      has_signal = true;
    } else if (key == "version") {
      report.version = field_text(value);
    } else if (key == "build") {
      report.build_id = field_text(value);
    }
  }
  if (!has_time || !has_signal) return std::nullopt;
  return report;
}

std::vector<CrashReport> read_host_reports(const fs::path& dir, std::size_t limit) {
  std::vector<CrashReport> reports;
  std::error_code error;
  // A missing directory ends the loop at once with an empty list; an error midway keeps what was
  // read so far.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (!it->path().filename().string().starts_with(kReportPrefix)) continue;
    std::error_code status;
    // Uses its own error code, so one bad entry does not end the walk. A failed file_size returns
    // the largest value and is therefore skipped as too large. The symlink test is needed because
    // is_regular_file follows links.
    if (it->is_symlink(status) || !it->is_regular_file(status) || it->file_size(status) > kLargestReport) continue;
    std::ifstream in(it->path());
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    if (auto report = parse_host_report(text)) reports.push_back(std::move(*report));
  }
  std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.time_ms > b.time_ms; });
  // Only after the sort does cutting the tail drop the oldest reports.
  if (reports.size() > limit) reports.resize(limit);
  return reports;
}

std::vector<CrashReport> parse_coredump_list(std::string_view json, std::size_t limit) {
  std::vector<CrashReport> reports;
  // Without exceptions, text that is not JSON gives a discarded value, which is no array, so the
  // result is an empty list.
  const auto list = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) return reports;
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.contains("time") || !entry["time"].is_number_unsigned()) continue;
    CrashReport report;
    report.source = "systemd-coredump";
    // The listing counts in microseconds: 1800000000000000 becomes 1800000000000 ms.
    report.time_ms = static_cast<std::int64_t>(entry["time"].get<std::uint64_t>() / 1000);
    // A missing signal leaves 0 and keeps the entry; only the time is required.
    if (entry.contains("sig") && entry["sig"].is_number_integer()) report.signal = entry["sig"].get<int>();
    report.core_kept = entry.contains("corefile") && entry["corefile"] == "present";
    reports.push_back(std::move(report));
  }
  std::sort(reports.begin(), reports.end(), [](const auto& a, const auto& b) { return a.time_ms > b.time_ms; });
  if (reports.size() > limit) reports.resize(limit);
  return reports;
}

bool systemd_collects_cores(std::string_view core_pattern) {
  // Without the leading pipe the pattern is a file name, even if it contains the collector's name.
  return core_pattern.starts_with("|") && core_pattern.find("systemd-coredump") != std::string_view::npos;
}

Result<std::vector<CrashReport>> read_coredumps(const std::string& executable, std::size_t limit) {
  GCharPtr program(g_find_program_in_path("coredumpctl"));
  if (!program) return make_error("coredumpctl is not installed");
  // The arguments go to the program directly, not through a shell, so spaces in the path need no
  // quoting.
  const char* argv[] = {program.get(), "--json=short", "--no-pager", "list", executable.c_str(), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* raw = nullptr;
  const gboolean spawned = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDERR_TO_DEV_NULL,
                                        nullptr, nullptr, &out, &err, &status, &raw);
  // Owned before the first check, so every return below frees them.
  GCharPtr stdout_text(out), stderr_text(err);
  GErrorPtr error(raw);
  if (!spawned) return make_error(std::string("coredumpctl: ") + (error ? error->message : "failed"));
  // Exit status 1 with nothing printed: no crash kept.
  if (stdout_text == nullptr || *stdout_text == '\0') return std::vector<CrashReport>{};
  return parse_coredump_list(stdout_text.get(), limit);
}

// Counts the directory's own regular files whatever their names; links and subdirectories add
// nothing, and a missing directory gives 0.
std::uintmax_t directory_bytes(const fs::path& dir) {
  std::uintmax_t total = 0;
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::error_code status;
    if (!it->is_symlink(status) && it->is_regular_file(status)) total += it->file_size(status);
  }
  return total;
}

}  // namespace platform::crash_reports
