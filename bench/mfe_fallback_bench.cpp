// The disk-fallback answer of mfeproxy for a 1 MiB module body (the server is
// down, the cached copy answers) against reading the same body file whole.
// The parts are measured too: the refused network attempt and the cache read,
// and, for the whole path under load, the cache write of a 100 KiB answer.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/copy_resolution.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/network_fetch.hpp"
#include "service_bench_dir.hpp"
#include "url/url.hpp"

namespace {

constexpr std::size_t kBodySize = 1024 * 1024;

// A loopback port nobody listens on: bound once, then released.
int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("no loopback port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

// One exchange as the scheme handler runs it: started on the main context, which turns until it ends.
platform::Result<mfe_proxy::NetworkAnswer> fetch_now(const url::Url& target) {
  std::optional<platform::Result<mfe_proxy::NetworkAnswer>> outcome;
  mfe_proxy::fetch_network_async(
      target, {}, [&](platform::Result<mfe_proxy::NetworkAnswer> result) { outcome = std::move(result); });
  while (!outcome) g_main_context_iteration(nullptr, TRUE);
  return std::move(*outcome);
}

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string module_body() {
  std::string body;
  body.reserve(kBodySize);
  for (int line = 0; body.size() < kBodySize; ++line) {
    body +=
        "export const chunk_" + std::to_string(line) + " = () => import(\"./part-" + std::to_string(line) + ".js\");\n";
  }
  body.resize(kBodySize);
  return body;
}

// An application cache directory whose mfe-assets hold a 1 MiB entry for a
// target on a closed port of an allowed host.
struct FallbackFixture {
  BenchDir dir{"mfe-fallback-bench"};
  url::Url target =
      url::parse("https://localhost:" + std::to_string(closed_port()) + "/mfe/vendas/remoteEntry.js").value();
  std::filesystem::path assets;
  std::string key;

  FallbackFixture() {
    auto made = mfe_proxy::mfe_assets_dir(dir.path());
    if (!made) throw std::runtime_error(made.error());
    assets = made.value();
    key = mfe_proxy::cache_key(target.href());
    mfe_proxy::write_disk_cache(assets, key, {200, "application/javascript; charset=utf-8"}, module_body());
  }
  std::filesystem::path body_file() const { return assets / (key + ".body"); }
};

void BM_FetchTarget_DiskFallback_1MiB(benchmark::State& state) {
  FallbackFixture fixture;
  for (auto _ : state) {
    // The copy is read first, then the network is asked; its failure answers the copy.
    auto copy = mfe_proxy::read_disk_cache_for(fixture.assets, fixture.key, fixture.target.href());
    auto response =
        mfe_proxy::resolve_with_copy(fetch_now(fixture.target), std::move(copy), fixture.target, now_ms()).response;
    if (response.status != 200 || response.body.size() != kBodySize) {
      state.SkipWithError(
          ("unexpected answer: " + std::to_string(response.status) + " " + response.body.substr(0, 200)).c_str());
      break;
    }
    benchmark::DoNotOptimize(response);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBodySize));
}
BENCHMARK(BM_FetchTarget_DiskFallback_1MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The refused connection alone (new session, resolve, connect to ::1 and 127.0.0.1).
void BM_FetchNetwork_Refused(benchmark::State& state) {
  FallbackFixture fixture;
  for (auto _ : state) {
    auto answer = fetch_now(fixture.target);
    if (answer) {
      state.SkipWithError("the closed port answered");
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_FetchNetwork_Refused)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The cache read alone (metadata, marker check, body, identity re-check).
void BM_ReadDiskCache_1MiB(benchmark::State& state) {
  FallbackFixture fixture;
  for (auto _ : state) {
    auto entry = mfe_proxy::read_disk_cache(fixture.assets, fixture.key);
    if (!entry || entry->body.size() != kBodySize) {
      state.SkipWithError("cache entry not read");
      break;
    }
    benchmark::DoNotOptimize(entry);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBodySize));
}
BENCHMARK(BM_ReadDiskCache_1MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The cache write that follows every 200 answer from the network, for a body of
// the size the load benchmark serves (two synced temporary files, the marker,
// two renames, a synced directory).
void BM_WriteDiskCache_100KiB(benchmark::State& state) {
  FallbackFixture fixture;
  const std::string body = module_body().substr(0, 100 * 1024);
  for (auto _ : state) {
    mfe_proxy::write_disk_cache(fixture.assets, fixture.key, {200, "application/javascript"}, body);
  }
}
BENCHMARK(BM_WriteDiskCache_100KiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Baseline: the same body file read whole into memory (open, fstat, read, close).
void BM_PlainFileRead_1MiB(benchmark::State& state) {
  FallbackFixture fixture;
  const std::string path = fixture.body_file().string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string body(kBodySize, '\0');
    std::size_t got = 0;
    while (got < body.size()) {
      const ssize_t n = ::read(fd, body.data() + got, body.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got != kBodySize) {
      state.SkipWithError("short read");
      break;
    }
    benchmark::DoNotOptimize(body);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBodySize));
}
BENCHMARK(BM_PlainFileRead_1MiB)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
