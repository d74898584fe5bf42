#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/plugin.hpp"

namespace platform::pairing {

class PairingService;

// Where the terminal's vault lives and how it is opened; fixed by the build,
// never by the page.
struct PairingVaultFile {
  std::string file;
  std::string client;
  std::string password;
  std::filesystem::path salt_path;
};

// The pairing for the page, without the device secret: pairing.identity,
// pairing.pair, pairing.device_token, pairing.heartbeat, pairing.remove and the
// operator token (pairing.operator_token, pairing.save_operator_token,
// pairing.clear_operator_token). Requests go only to https URLs of the
// allowed domain suffixes. The deep links of this process's start and of
// later starts are remembered: one of them may replace an existing pairing.
class PairingPlugin final : public Plugin {
 public:
  PairingPlugin(PairingVaultFile vault, std::optional<std::filesystem::path> extra_ca_file);
  ~PairingPlugin() override;

  std::string name() const override { return "pairing"; }
  Result<CommandTable> init(App& app) override;
  // Links handed to a second start are links this host received.
  void on_second_instance(App& app, const std::vector<std::string>& args) override;

 private:
  PairingVaultFile vault_;
  std::optional<std::filesystem::path> extra_ca_file_;
  std::shared_ptr<PairingService> service_;
};

}  // namespace platform::pairing
