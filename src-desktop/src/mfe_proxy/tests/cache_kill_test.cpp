/*
 * Kills a helper process at random moments while it rewrites one cache entry, and checks after
 * each kill that the entry reads back as one of its two versions and not as a mixture. The rounds
 * share one directory, so a new writer starts on top of whatever the killed one left there.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "mfe_proxy/disk_cache.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

namespace fs = std::filesystem;

// Starts the writer helper and returns once it has completed its first write.
pid_t start_writer(const fs::path& dir) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(pipe_fds[1], STDOUT_FILENO);
    ::close(pipe_fds[0]);
    ::execl(CACHE_WRITER_HELPER, CACHE_WRITER_HELPER, dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_fds[1]);
  char ready[6] = {};
  // The parent has closed its own write end by now, so a helper that fails to start ends this read
  // with 0 bytes instead of blocking it, and the caller gets -1.
  const ssize_t got = ::read(pipe_fds[0], ready, 5);
  ::close(pipe_fds[0]);
  return got == 5 && std::string(ready) == "ready" ? child : -1;
}

TEST(DiskCacheKill, AKilledWriterLeavesTheOldOrTheNewEntryWhole) {
  const platform::test_support::TempDir temp("mfe-cache-kill");
  const fs::path& dir = temp.path();
  // Must equal the two versions in the writer helper; status, type, letter and length all differ,
  // so parts of both cannot pass for either.
  const mfe_proxy::CachedEntry versions[] = {
      {{200, "application/javascript"}, std::string(200000, 'a')},
      {{203, "text/css"}, std::string(3000, 'b')},
  };

  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delay_us(0, 150000);
  int seen[2] = {0, 0};
  for (int kill = 0; kill < 30; ++kill) {
    const pid_t writer = start_writer(dir);
    ASSERT_GT(writer, 0) << "writer helper did not start";
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);

    const auto entry = mfe_proxy::read_disk_cache(dir, "00000000000000aa");
    ASSERT_TRUE(entry.has_value()) << "no readable entry after kill " << kill;
    const bool is_first = *entry == versions[0];
    const bool is_second = *entry == versions[1];
    ASSERT_TRUE(is_first || is_second) << "mixed or truncated entry after kill " << kill << ": status "
                                       << entry->meta.status << ", body of " << entry->body.size() << " bytes";
    ++seen[is_first ? 0 : 1];
  }
  std::cout << "[ kills ] first version " << seen[0] << ", second version " << seen[1] << "\n";
}

}  // namespace
