#pragma once

#include <functional>
#include <optional>
#include <string>

namespace shell_desktop {

// Runs `build` on a thread with an 8 MiB stack and waits for it. Returns the
// failure message when the thread cannot be created or `build` throws.
struct ContextThreadFailure {
  enum class Kind { ThreadCreation, Construction } kind;
  std::string detail;
};
std::optional<ContextThreadFailure> run_with_large_stack(const std::function<void()>& build);

}  // namespace shell_desktop
