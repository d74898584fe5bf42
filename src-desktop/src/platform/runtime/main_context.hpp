#pragma once

#include <functional>

using GMainContext = struct _GMainContext;

namespace platform {

// Runs `fn` on `context` at its next turn (at once when called on it).
void invoke_on(GMainContext* context, std::function<void()> fn);

}  // namespace platform
