/*
 * Checks that a vault survives its writer being killed at a random moment. Each round starts a
 * helper that saves without pause, waits for its first finished save, kills it after a random
 * delay and opens the vault in this process. The rounds share one directory, so each helper
 * continues from whatever the previous kill left behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/services/vault/vault.hpp"
#include "platform/test_support/test_support.hpp"
#include "vault_kill_snapshots.hpp"

namespace platform::vault {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// A running helper process; killed and reaped when the owner goes away.
class Helper {
 public:
  Helper(const fs::path& dir, const fs::path& salt) {
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the helper, except for the copy that dup2 makes as
    // its stdout. If the pipe fails, pid_ stays -1 and started() is false.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    const std::string dir_arg = dir.string();
    const std::string salt_arg = salt.string();
    char* argv[] = {const_cast<char*>(VAULT_KILL_HELPER), const_cast<char*>(dir_arg.c_str()),
                    const_cast<char*>(salt_arg.c_str()), nullptr};
    if (posix_spawn(&pid_, VAULT_KILL_HELPER, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    // Closing the parent's write end next leaves the helper as the only writer, so the read in
    // wait_ready() ends if the helper dies.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    out_ = pipe_fds[0];
  }
  Helper(const Helper&) = delete;
  Helper& operator=(const Helper&) = delete;
  ~Helper() {
    kill();
    if (out_ >= 0) ::close(out_);
  }

  // Blocks until the helper reports its first save; false if it died first.
  bool wait_ready() {
    std::string line;
    char c = 0;
    while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line == "ready";
  }

  // Returns the signal that ended the process, or 0 if it had exited on its own.
  int kill() {
    // The guard matters because kill() with pid -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return 0;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Once reaped, the number may be reused by another process; this makes the destructor's second
    // call do nothing.
    pid_ = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(VaultKillTest, EveryKillLeavesOneCompleteSnapshot) {
  TempDir dir;
  const fs::path salt = dir.path() / "tavrion-pairing.salt";
  const unsigned seed = std::random_device{}();
  // Shown with a failure, so the same delays can be drawn again.
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Spans a few saves of the helper, so kills land in every phase of a save.
  std::uniform_int_distribution<int> delay_us(0, 100000);

  int seen_a = 0;
  int seen_b = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Helper helper(dir.path(), salt);
    ASSERT_TRUE(helper.started());
    ASSERT_TRUE(helper.wait_ready());
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
    // Any other result means the helper had stopped by itself, for example after a failed save.
    ASSERT_EQ(helper.kill(), SIGKILL);

    auto vault = Vault::open(dir.path(), kill_test::kVaultName, kill_test::kPassword, salt);
    ASSERT_TRUE(vault) << vault.error();
    auto client = vault.value().load_client(kill_test::kClient);
    ASSERT_TRUE(client) << client.error();
    // Empty if a record is missing, has the wrong length or carries another letter than the rest.
    const auto version = kill_test::version_of(client.value());
    ASSERT_TRUE(version.has_value()) << "records from different snapshots";
    (*version == 'A' ? seen_a : seen_b) += 1;
  }
  // Recorded but not checked, as chance decides which snapshot a kill leaves.
  RecordProperty("snapshots_a", seen_a);
  RecordProperty("snapshots_b", seen_b);

  // Every kill has been followed by an open, after which no temporary file may remain.
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    leftovers += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
  }
  EXPECT_EQ(leftovers, 0);
}

}  // namespace
}  // namespace platform::vault
