#include "platform/services/crash_reports/crash_recorder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

namespace platform::crash_reports {

namespace {

// Everything the handler needs, prepared before any crash.
constexpr std::size_t kPathCapacity = 4096;
constexpr std::size_t kFieldCapacity = 128;
char g_dir[kPathCapacity];
char g_version[kFieldCapacity];
char g_build_id[kFieldCapacity];
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP, SIGSYS};
std::vector<char> g_alternate_stack;

// Async-signal-safe text building: a fixed buffer, no allocation.
struct Text {
  char data[kPathCapacity + 512];
  std::size_t size = 0;

  void add(const char* text) {
    for (; *text != '\0' && size + 1 < sizeof data; ++text) data[size++] = *text;
    data[size] = '\0';
  }
  void add(unsigned long long value) {
    char digits[24];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0 && n < static_cast<int>(sizeof digits));
    while (n > 0 && size + 1 < sizeof data) data[size++] = digits[--n];
    data[size] = '\0';
  }
};

void write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Set once the report is written: a handler installed after this one that
// chains to it (the JavaScript engine's) may call it again for the same crash.
volatile std::sig_atomic_t g_reported = 0;

void write_report(int signal) {
  const auto now = static_cast<unsigned long long>(::time(nullptr));
  const auto pid = static_cast<unsigned long long>(::getpid());
  Text path;
  path.add(g_dir);
  path.add("/crash-");
  path.add(now);
  path.add("-");
  path.add(pid);
  path.add(".txt");
  const int fd = ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    Text report;
    report.add("time=");
    report.add(now);
    report.add("\nsignal=");
    report.add(static_cast<unsigned long long>(signal));
    report.add("\npid=");
    report.add(pid);
    report.add("\nversion=");
    report.add(g_version);
    report.add("\nbuild=");
    report.add(g_build_id);
    report.add("\n");
    write_all(fd, report.data, report.size);
    ::close(fd);
  }
}

void on_fatal_signal(int signal) {
  const int saved_errno = errno;
  if (g_reported == 0) {
    g_reported = 1;
    write_report(signal);
  }
  // The default action back, whoever holds the signal now: a handler installed
  // later that called this one would otherwise catch the signal raised below,
  // or the faulting instruction run again, and call this one forever.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  errno = saved_errno;
  // The same signal now ends the process as it would have (for a memory
  // fault, at the latest when the instruction runs again).
  ::raise(signal);
}

bool copy_field(char* target, std::size_t capacity, const std::string& value) {
  if (value.size() >= capacity) return false;
  std::memcpy(target, value.c_str(), value.size() + 1);
  return true;
}

}  // namespace

Result<void> install_recorder(const std::filesystem::path& dir, const std::string& version,
                              const std::string& build_id) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) return make_error("cannot create " + dir.string() + ": " + error.message());
  if (!copy_field(g_dir, sizeof g_dir, dir.string()) || !copy_field(g_version, sizeof g_version, version) ||
      !copy_field(g_build_id, sizeof g_build_id, build_id)) {
    return make_error("crash report fields too long");
  }
  // A stack overflow leaves no stack for the handler: it runs on its own.
  g_alternate_stack.resize(static_cast<std::size_t>(SIGSTKSZ) * 4);
  stack_t stack{};
  stack.ss_sp = g_alternate_stack.data();
  stack.ss_size = g_alternate_stack.size();
  if (::sigaltstack(&stack, nullptr) != 0) return make_error("sigaltstack failed");

  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  for (int signal : kSignals) {
    if (::sigaction(signal, &action, nullptr) != 0) return make_error("sigaction failed");
  }
  return {};
}

}  // namespace platform::crash_reports
