#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "platform/core/result.hpp"
#include "platform/services/pairing/device_service.hpp"
#include "platform/services/pairing/received_links.hpp"
#include "platform/services/vault/vault.hpp"

namespace platform::pairing {

// The terminal's own vault: a file the page never names and a password the
// page never sees.
struct PairingVault {
  std::filesystem::path local_data_dir;
  std::string file;
  std::string client;
  std::string password;
  std::filesystem::path salt_path;
  vault::VaultOptions options;
};

// Vault keys, the same as the page used when it held the vault itself.
inline constexpr const char* kIdentityKey = "mfe.pairing.identity";
inline constexpr const char* kCredentialsKey = "mfe.pairing.credentials";
inline constexpr const char* kOperatorTokenKey = "mfe.operator.token";

// The pairing and everything that needs the device secret. The secret is read
// and written here only; every answer carries the identity without it.
// Thread-safe: the network waits run outside the lock.
class PairingService {
 public:
  PairingService(PairingVault vault, std::shared_ptr<HttpExchange> http, UrlScope scope,
                 ReceivedLinks::Clock clock = std::chrono::steady_clock::now);

  // {identity: <without secret> | null, recovered: <why the vault was set aside> | null}
  Result<nlohmann::json> identity();
  // args {endpoint, payload} or {link}: pairs and stores; answers the identity
  // without secret. A paired terminal is paired anew only by a `link` that
  // `link_received` was given: code in the page may hold a valid code, but it
  // cannot hand the host a link.
  Result<nlohmann::json> pair(const nlohmann::json& args, const std::string& host_identifier);
  // A pairing link delivered to the host (never by the page).
  void link_received(const std::string& url) { links_.remember(url); }
  // A device login: {outcome: "renewed", accessToken, expiresIn?} | {outcome: "refused" | "unavailable", message,
  // status}
  Result<nlohmann::json> device_token();
  // args {processedCommand?}: the heartbeat with the stored token; answers {status, contentType, body}.
  Result<nlohmann::json> heartbeat(const nlohmann::json& args);
  // args {reason}: removes the pairing once the device service itself asked
  // for it (a "wipe"/"disable" in a heartbeat answer) or refused the device.
  Result<nlohmann::json> remove(const nlohmann::json& args);

  Result<nlohmann::json> operator_token();
  Result<nlohmann::json> save_operator_token(const nlohmann::json& args);
  Result<nlohmann::json> clear_operator_token();

 private:
  struct Opened {
    vault::Vault vault;
    vault::VaultClient client;
  };
  Result<Opened*> opened();
  std::optional<nlohmann::json> stored_record();
  Result<void> write(const char* key, const std::optional<std::string>& value);
  Result<nlohmann::json> remove_now(const std::string& reason);

  PairingVault settings_;
  std::shared_ptr<HttpExchange> http_;
  UrlScope scope_;
  ReceivedLinks links_;
  std::mutex mutex_;
  std::optional<Opened> opened_;
  std::optional<std::string> recovered_;
  // What the device service told this process: commands seen in heartbeat
  // answers, and whether it refused the device's own login.
  std::set<std::string> commands_seen_;
  bool login_refused_ = false;
};

}  // namespace platform::pairing
