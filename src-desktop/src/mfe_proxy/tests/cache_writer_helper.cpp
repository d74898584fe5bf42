// Rewrites one cache entry forever, alternating two versions that differ in
// every part; prints "ready" once the first version is complete.
#include <cstdio>
#include <string>

#include "mfe_proxy/disk_cache.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const mfe_proxy::CacheMeta metas[] = {{200, "application/javascript"}, {203, "text/css"}};
  const std::string bodies[] = {std::string(200000, 'a'), std::string(3000, 'b')};
  for (unsigned long round = 0;; ++round) {
    mfe_proxy::write_disk_cache(dir, "00000000000000aa", metas[round % 2], bodies[round % 2]);
    if (round == 0) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
