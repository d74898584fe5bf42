// Parse and cache key of 1,000 remote module URLs of the shape the web layer
// requests through mfeproxy (entry files and hashed chunks on vendor hosts).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mfe_proxy/cache_key.hpp"
#include "url/url.hpp"

namespace {

// Builds the same 1,000 URLs on each run, so figures stay comparable. The index picks the host,
// module, version and file name by remainders.
std::vector<std::string> typical_urls() {
  const char* hosts[] = {"cdn.tavrion.com.br", "mfe.tavrion.com.br", "CDN.Tavrion-Staging.com.br",
                         "assets.loja-42.tavrion.com.br"};
  const char* modules[] = {"catalogo", "vendas", "caixa", "estoque", "relatorios", "clientes"};
  std::vector<std::string> urls;
  urls.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    // For i = 7 the path is /mfe/vendas/1.7.0/static/js/7.3f9a55433c1.chunk.js, as 7 * 7919 =
    // 55433; 7 is not divisible by 3, so it gets no query.
    std::string u =
        "https://" + std::string(hosts[i % 4]) + "/mfe/" + modules[i % 6] + "/1." + std::to_string(i % 13) + ".0/";
    if (i % 10 == 0) {
      u += "remoteEntry.js";
    } else {
      u += "static/js/" + std::to_string(i) + ".3f9a" + std::to_string(i * 7919 % 100000) + "c1.chunk.js";
    }
    if (i % 3 == 0) u += "?v=" + std::to_string(i);
    urls.push_back(std::move(u));
  }
  return urls;
}

void BM_ParseAndKey1000Urls(benchmark::State& state) {
  const std::vector<std::string> urls = typical_urls();
  for (auto _ : state) {
    for (const std::string& u : urls) {
      auto parsed = url::parse(u);
      // The key is taken from the parsed URL's serialised form and not from the raw text, so
      // parsing and serialising are both part of the figure.
      std::string key = mfe_proxy::cache_key(parsed.value().href());
      benchmark::DoNotOptimize(key);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(urls.size()));
}
BENCHMARK(BM_ParseAndKey1000Urls)->Unit(benchmark::kMicrosecond);

}  // namespace
