#include "platform/net/network_burst.hpp"

#include <glib.h>
#include <malloc.h>

#include "platform/core/thread_owner.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace platform {

namespace {

// Long enough that the pages are not handed back in the middle of a page
// load that is still starting requests.
constexpr guint kQuietMs = 1000;

int in_flight = 0;
guint pending_trim = 0;

const ThreadOwner& owner() {
  static const ThreadOwner first;
  return first;
}

gboolean trim_when_quiet(gpointer /*data*/) {
  pending_trim = 0;
  // Walks every arena under its lock: kept off the main thread.
  if (in_flight == 0)
    spawn_blocking([]() -> MainContinuation {
      malloc_trim(0);
      return {};
    });
  return G_SOURCE_REMOVE;
}

}  // namespace

NetworkBurst::NetworkBurst() {
  owner().check("a network burst");
  ++in_flight;
}

NetworkBurst::~NetworkBurst() {
  owner().check("a network burst");
  if (--in_flight > 0) return;
  if (pending_trim != 0) g_source_remove(pending_trim);
  pending_trim = g_timeout_add(kQuietMs, trim_when_quiet, nullptr);
}

}  // namespace platform
