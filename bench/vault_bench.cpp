// Vault open (dominated by Argon2id with the default parameters) and save
// (encrypt, write, fsync, rename, fsync of the directory).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/services/vault/vault.hpp"
#include "service_bench_dir.hpp"

namespace {

using platform::vault::Vault;

constexpr const char* kPassword = "bench-password";
constexpr const char* kVaultName = "tavrion-pairing.vault";

// A vault holding a paired identity and an operator token, about 2 KiB.
void write_sample_vault(const BenchDir& dir) {
  auto vault = Vault::open(dir.path(), kVaultName, kPassword, dir.path() / "tavrion-pairing.salt");
  auto client = vault.value().create_client("tavrion-pairing-client");
  const std::string identity(1500, 'i');
  const std::string token(600, 't');
  client.value().insert("mfe.pairing.identity",
                        std::span(reinterpret_cast<const std::uint8_t*>(identity.data()), identity.size()));
  client.value().insert("mfe.operator.token",
                        std::span(reinterpret_cast<const std::uint8_t*>(token.data()), token.size()));
  if (!vault.value().save()) throw std::runtime_error("save failed");
}

void BM_VaultOpen(benchmark::State& state) {
  BenchDir dir("vault-bench");
  write_sample_vault(dir);
  for (auto _ : state) {
    auto vault = Vault::open(dir.path(), kVaultName, kPassword, dir.path() / "tavrion-pairing.salt");
    if (!vault) state.SkipWithError(vault.error().c_str());
    benchmark::DoNotOptimize(vault);
  }
}
// Single opens, repeated: the minimum shows the cost on an otherwise idle
// machine, the median what a terminal sharing its cores sees.
BENCHMARK(BM_VaultOpen)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(30)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

void BM_VaultSave(benchmark::State& state) {
  BenchDir dir("vault-bench");
  write_sample_vault(dir);
  auto vault = Vault::open(dir.path(), kVaultName, kPassword, dir.path() / "tavrion-pairing.salt");
  for (auto _ : state) {
    if (auto saved = vault.value().save(); !saved) state.SkipWithError(saved.error().c_str());
  }
}
BENCHMARK(BM_VaultSave)->Unit(benchmark::kMillisecond);

}  // namespace
