#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/services/crash_reports/crash_recorder.hpp"
#include "platform/services/crash_reports/crash_store.hpp"
#include "platform/test_support/test_support.hpp"

namespace platform::crash_reports {
namespace {

namespace fs = std::filesystem;

TEST(CrashRecorder, AFatalSignalLeavesAReportAndStillEndsTheProcessWithIt) {
  // The recorder makes its directory.
  const test_support::TempDir temp("crash-recorder");
  const fs::path dir = temp.path() / "crashes";
  for (int signal : {SIGSEGV, SIGABRT}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (!install_recorder(dir, "0.0.9", "feedc0ffee12")) ::_exit(3);
      ::kill(::getpid(), signal);
      ::_exit(4);  // not reached: the signal ends the process
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
  }
  const auto reports = read_host_reports(dir, 10);
  ASSERT_EQ(reports.size(), 2u);
  for (const auto& report : reports) {
    EXPECT_EQ(report.version, "0.0.9");
    EXPECT_EQ(report.build_id, "feedc0ffee12");
    EXPECT_NEAR(static_cast<double>(report.time_ms), static_cast<double>(::time(nullptr)) * 1000, 120000);
  }
}

}  // namespace
}  // namespace platform::crash_reports
