#pragma once

#include <filesystem>
#include <string>

#include "platform/core/result.hpp"

namespace platform::crash_reports {

// The fallback for systems without a crash collector: on a fatal signal the
// process writes one small report (time, signal, version, build id) into
// `dir` with async-signal-safe calls only, then dies of the same signal with
// the default action, so a core dump or a supervisor still sees the crash.
// Installed once per process.
Result<void> install_recorder(const std::filesystem::path& dir, const std::string& version,
                              const std::string& build_id);

}  // namespace platform::crash_reports
