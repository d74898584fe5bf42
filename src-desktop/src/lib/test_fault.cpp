/*
 * Arms a deliberate SIGSEGV from the GLib main loop: the signal source runs its callback as
 * ordinary code, so the bad write is not made inside a signal handler.
 */
#include "lib/test_fault.hpp"

#include <glib-unix.h>
#include <glib.h>
#include <sys/mman.h>

#include <csignal>
#include <cstdio>
#include <string_view>

namespace shell_desktop {

namespace {

gboolean fault_now(gpointer) {
  void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) return G_SOURCE_REMOVE;
  std::fprintf(stderr, "[test] writing into a page without access\n");
  std::fflush(stderr);
  *static_cast<volatile int*>(page) = 1;
  return G_SOURCE_REMOVE;
}

}  // namespace

void arm_test_fault() {
  const char* armed = g_getenv(kTestFaultVariable);
  // Unset or any other value leaves SIGUSR2 untouched.
  if (armed == nullptr || std::string_view(armed) != "sigusr2") return;
  g_unix_signal_add(SIGUSR2, fault_now, nullptr);
}

}  // namespace shell_desktop
