// Saves a vault over and over, alternating between two complete snapshots,
// until it is killed. Prints "ready" once the first save is on disk.
//
//   vault_kill_helper <data dir> <salt path>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/services/vault/vault.hpp"
#include "vault_kill_snapshots.hpp"

int main(int argc, char** argv) {
  using namespace platform::vault;
  if (argc != 3) {
    std::fprintf(stderr, "usage: vault_kill_helper <data dir> <salt path>\n");
    return 2;
  }
  auto vault = Vault::open(argv[1], kill_test::kVaultName, kill_test::kPassword, argv[2],
                           VaultOptions{.kdf_for_new_vault = kill_test::kKdf});
  if (!vault) {
    std::fprintf(stderr, "%s\n", vault.error().c_str());
    return 1;
  }
  auto client = vault.value().load_client(kill_test::kClient);
  if (!client) client = vault.value().create_client(kill_test::kClient);
  if (!client) return 1;

  for (unsigned round = 0;; ++round) {
    kill_test::fill(client.value(), round % 2 == 0 ? 'A' : 'B');
    if (auto saved = vault.value().save(); !saved) {
      std::fprintf(stderr, "%s\n", saved.error().c_str());
      return 1;
    }
    if (round == 0) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}
