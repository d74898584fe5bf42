#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/plugin.hpp"

namespace platform::vault {

// The encrypted vault for the page: vault.initialize, vault.create_client,
// vault.load_client, vault.get, vault.insert, vault.remove, vault.save.
// Vault files are confined to the local data directory, and the files in
// `reserved_files` (the terminal's own vault) are never opened for the page;
// the key is derived from the page's password and the salt file given here. A
// file the password does not open is refused and left untouched. Calls run
// off the main thread, in the order the page sent them.
class VaultPlugin final : public Plugin {
 public:
  VaultPlugin(std::filesystem::path salt_path, std::vector<std::string> reserved_files);
  ~VaultPlugin() override;

  std::string name() const override { return "vault"; }
  Result<CommandTable> init(App& app) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::vault
