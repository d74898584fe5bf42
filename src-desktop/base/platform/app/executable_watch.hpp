#pragma once

#include <glib.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace platform {

// What tells one installed file from its replacement: a package upgrade
// writes a new file and renames it over the old one.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modified_ns = 0;

  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identify(const std::filesystem::path& path);

// Watches the program's own executable from the main loop (one stat per
// period) and calls `on_replaced` once, when a different executable file has
// taken its path (an upgrade installed it).
class ExecutableWatch {
 public:
  ExecutableWatch(std::filesystem::path path, std::chrono::milliseconds period, std::function<void()> on_replaced);
  ~ExecutableWatch();
  ExecutableWatch(const ExecutableWatch&) = delete;
  ExecutableWatch& operator=(const ExecutableWatch&) = delete;

  const std::filesystem::path& path() const { return path_; }
  bool replaced() const { return replaced_; }
  // Checks now (also done every period).
  void check();

 private:
  std::filesystem::path path_;
  std::optional<FileIdentity> started_;
  std::function<void()> on_replaced_;
  bool replaced_ = false;
  guint timer_ = 0;
};

}  // namespace platform
