// A direct libsoup GET from C++, the floor under the page's http.fetch round
// trip: one session kept for all requests (as the fetch service keeps one),
// soup_session_send_and_read, the server's CA trusted through ExtraAuthorities.
//
//   BENCH_FETCH_URL=https://localhost:PORT/path BENCH_CA_FILE=ca.pem fetch_bench
//
// bench/bridges.bench-run.ts starts the fake back end and runs this against it.

#include <benchmark/benchmark.h>
#include <libsoup/soup.h>

#include <cstdlib>
#include <string>

#include "platform/core/gobject_ptr.hpp"
#include "platform/net/extra_authorities.hpp"

namespace {

using platform::GObjectPtr;

void BM_LibsoupGet(benchmark::State& state) {
  const char* url = std::getenv("BENCH_FETCH_URL");
  const char* ca_file = std::getenv("BENCH_CA_FILE");
  if (url == nullptr || ca_file == nullptr) {
    state.SkipWithError("set BENCH_FETCH_URL and BENCH_CA_FILE");
    return;
  }
  auto authorities = platform::ExtraAuthorities::load(ca_file);
  if (!authorities) {
    state.SkipWithError(authorities.error().c_str());
    return;
  }
  const auto session = GObjectPtr<SoupSession>::adopt(soup_session_new());
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto message = GObjectPtr<SoupMessage>::adopt(soup_message_new("GET", url));
    authorities.value()->attach(message.get());
    GError* error = nullptr;
    GBytes* body = soup_session_send_and_read(session.get(), message.get(), nullptr, &error);
    if (error != nullptr || soup_message_get_status(message.get()) != SOUP_STATUS_OK) {
      state.SkipWithError(error != nullptr ? error->message : "status is not 200");
      if (error != nullptr) g_error_free(error);
      if (body != nullptr) g_bytes_unref(body);
      return;
    }
    bytes += g_bytes_get_size(body);
    g_bytes_unref(body);
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LibsoupGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
