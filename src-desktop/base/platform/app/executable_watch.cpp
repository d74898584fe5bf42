/*
 * Compares the file at a path with the identity recorded at construction, on a GLib timer, until a
 * different executable appears there. The callback then runs and the timer ends at its next tick.
 */
#include "platform/app/executable_watch.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<FileIdentity> identify(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                      static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec};
}

ExecutableWatch::ExecutableWatch(std::filesystem::path path, std::chrono::milliseconds period,
                                 std::function<void()> on_replaced)
    : path_(std::move(path)), started_(identify(path_)), on_replaced_(std::move(on_replaced)) {
  // Without a starting identity there is nothing to compare with, so no timer starts and `check`
  // returns at once.
  if (!started_) return;
  timer_ = g_timeout_add(
      static_cast<guint>(period.count()),
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<ExecutableWatch*>(data);
        self->check();
        if (!self->replaced_) return G_SOURCE_CONTINUE;
        // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the
        // destructor from removing it again.
        self->timer_ = 0;
        return G_SOURCE_REMOVE;
      },
      this);
}

ExecutableWatch::~ExecutableWatch() {
  if (timer_ != 0) g_source_remove(timer_);
}

void ExecutableWatch::check() {
  if (replaced_ || !started_) return;
  const auto now = identify(path_);
  // Missing for a moment (mid-upgrade) or not executable yet: checked again later.
  if (!now || *now == *started_ || ::access(path_.c_str(), X_OK) != 0) return;
  // Set before the callback, so that a `check` made from inside it returns early.
  replaced_ = true;
  on_replaced_();
}

}  // namespace platform
