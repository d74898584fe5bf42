#include <gtest/gtest.h>
#include <sys/mman.h>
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

// A handler installed after the recorder that hands every signal on to the one
// before it, as the JavaScript engine's does for faults outside its own code.
struct sigaction g_previous {};
void chaining_handler(int signal) { g_previous.sa_handler(signal); }

TEST(CrashRecorder, ARealFaultUnderALaterChainingHandlerLeavesOneReportAndEndsTheProcess) {
  const fs::path dir = fs::temp_directory_path() / ("crash-recorder-fault-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!install_recorder(dir, "0.0.9", "feedc0ffee12")) ::_exit(3);
    struct sigaction chaining {};
    chaining.sa_handler = chaining_handler;
    sigemptyset(&chaining.sa_mask);
    if (::sigaction(SIGSEGV, &chaining, &g_previous) != 0) ::_exit(5);
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    ::_exit(4);  // not reached
  }
  // A process that keeps faulting never ends: give up after 20 s.
  int status = 0;
  pid_t waited = 0;
  for (int tries = 0; tries < 200 && (waited = ::waitpid(child, &status, WNOHANG)) == 0; ++tries) ::usleep(100000);
  if (waited == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the faulting process did not end";
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const auto reports = read_host_reports(dir, 10);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].signal, SIGSEGV);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace platform::crash_reports
