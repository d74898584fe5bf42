/*
 * Keeps the identity record and the operator token in a vault and decides when a pairing may be
 * replaced or removed. `mutex_` guards the vault and the flags but is released during network
 * calls, so `pair` and `device_token` look at the stored record again before they write.
 * `device_token` remembers a refused login and `heartbeat` remembers the commands it was sent;
 * `remove` relies on both. A new pairing, like a removal, resets what was remembered.
 */
#include "platform/services/pairing/pairing_service.hpp"

#include "platform/logging/journal_log.hpp"
#include "platform/services/pairing/pairing_link.hpp"
#include "platform/services/vault/vault_recovery.hpp"

namespace platform::pairing {

namespace {

using Json = nlohmann::json;

std::string text_of(const vault::SecretBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A view into `text`, not a copy: the string must outlive every use of the span.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The reasons that only a heartbeat can justify. `heartbeat` records them and `remove` checks them
// through this one test, so both must agree on the list.
bool commanded_by_service(const std::string& reason) { return reason == "wipe" || reason == "disable"; }

constexpr const char* kAlreadyPaired =
    "este terminal já está pareado: um novo pareamento só é aceito por um link de pareamento que o próprio "
    "aparelho recebeu (abra o link neste terminal) ou depois de o serviço do aparelho remover o pareamento atual";

}  // namespace

PairingService::PairingService(PairingVault vault, std::shared_ptr<HttpExchange> http, UrlScope scope,
                               ReceivedLinks::Clock clock)
    : settings_(std::move(vault)), http_(std::move(http)), scope_(std::move(scope)), links_(std::move(clock)) {}

// Callers hold `mutex_`. The first success is cached and later calls return the same vault; a
// failure is not cached, so the next call tries again. The reason for a recovery is kept for
// `identity` to report.
Result<PairingService::Opened*> PairingService::opened() {
  if (opened_) return &*opened_;
  auto result = vault::open_or_recover(settings_.local_data_dir, settings_.file, settings_.password,
                                       settings_.salt_path, settings_.options);
  if (!result) return make_error(result.error());
  if (result.value().recovery) recovered_ = result.value().recovery->reason;
  vault::Vault vault = result.value().vault;
  auto client = vault.load_client(settings_.client);
  if (!client) client = vault.create_client(settings_.client);
  if (!client) return make_error(client.error());
  opened_.emplace(Opened{vault, client.value()});
  return &*opened_;
}

// Callers hold `mutex_`. A vault that does not open, a missing key, malformed JSON and an
// incomplete record all give nullopt. A caller that must tell a vault failure from an absent
// pairing calls `opened` first, as `identity` does.
std::optional<Json> PairingService::stored_record() {
  auto vault = opened();
  if (!vault) return std::nullopt;
  auto bytes = vault.value()->client.get(kIdentityKey);
  if (!bytes) return std::nullopt;
  Json record = Json::parse(text_of(*bytes), nullptr, /*allow_exceptions=*/false);
  if (!is_valid_identity(record)) return std::nullopt;
  return record;
}

// Callers hold `mutex_`. No value means the key is removed; an empty string is still a value and
// is stored. Either way the change is followed by a save, whose result is returned.
Result<void> PairingService::write(const char* key, const std::optional<std::string>& value) {
  auto vault = opened();
  if (!vault) return make_error(vault.error());
  if (value) {
    vault.value()->client.insert(key, bytes_of(*value));
  } else {
    vault.value()->client.remove(key);
  }
  return vault.value()->vault.save();
}

Result<Json> PairingService::identity() {
  std::lock_guard lock(mutex_);
  auto vault = opened();
  if (!vault) return make_error(vault.error());
  auto record = stored_record();
  return Json{{"identity", record ? public_identity(*record) : Json(nullptr)},
              {"recovered", recovered_ ? Json(*recovered_) : Json(nullptr)}};
}

Result<Json> PairingService::pair(const Json& args, const std::string& host_identifier) {
  if (!args.is_object()) return make_error("invalid args: missing required key endpoint");
  // A link the host received stands for itself: its route and payload are
  // read here, whatever else the page sent along.
  std::optional<PairingLink> received;
  // The received links are asked only when `link` is a string. A link they do not accept is no
  // error: the call goes on as an ordinary pairing and needs `endpoint` and `payload`.
  if (args.contains("link") && args["link"].is_string() && links_.take(args["link"].get<std::string>())) {
    auto read = read_pairing_link(args["link"].get<std::string>());
    if (!read) return make_error(read.error());
    received = read.value();
  }
  if (!received) {
    {
      // Refuses before any request is sent. The inner block frees the mutex, so the network calls
      // below run without it.
      std::lock_guard lock(mutex_);
      if (stored_record()) return make_error(kAlreadyPaired);
    }
    if (!args.contains("endpoint") || !args["endpoint"].is_string()) {
      return make_error("invalid args: missing required key endpoint");
    }
    if (!args.contains("payload") || !args["payload"].is_object()) {
      return make_error("invalid args: missing required key payload");
    }
  }
  const PairingInput input = received
                                 ? PairingInput{received->endpoint, received->payload, host_identifier}
                                 : PairingInput{args["endpoint"].get<std::string>(), args["payload"], host_identifier};
  // The network waits happen outside the lock; the record is written under it.
  auto record = pair_device(*http_, input, scope_);
  if (!record) return make_error(record.error());
  std::lock_guard lock(mutex_);
  // Another pairing stored meanwhile is replaced only by a received link, too.
  if (!received && stored_record()) return make_error(kAlreadyPaired);
  // The vault gets the full record, while the page gets only the `public_identity` form returned
  // below.
  if (auto written = write(kIdentityKey, record.value().dump()); !written) return make_error(written.error());
  // A refusal or command seen under the former pairing must not justify removing the new one.
  login_refused_ = false;
  commands_seen_.clear();
  return public_identity(record.value());
}

// Logs in with a copy of the stored record, then takes the lock again to store the result. Refused
// and unavailable logins are ordinary answers with an `outcome`; an error is returned only when
// the renewed record cannot be written.
Result<Json> PairingService::device_token() {
  std::optional<Json> record;
  {
    std::lock_guard lock(mutex_);
    record = stored_record();
  }
  // Status 0 marks an outcome decided here, without a login answer behind it.
  if (!record) return Json{{"outcome", "unavailable"}, {"message", "nenhum pareamento salvo"}, {"status", 0}};
  LoginResult login = device_login(*http_, *record, scope_);
  std::lock_guard lock(mutex_);
  // The record stays in the vault; the flag lets a later `remove` go ahead without another login.
  if (login.outcome == LoginOutcome::Refused) {
    login_refused_ = true;
    return Json{{"outcome", "refused"}, {"message", login.message}, {"status", login.status}};
  }
  if (login.outcome == LoginOutcome::Unavailable) {
    return Json{{"outcome", "unavailable"}, {"message", login.message}, {"status", login.status}};
  }
  // A pairing removed or replaced while the login ran is left as it is now.
  auto current = stored_record();
  // `refreshPayload` tells whether it is still the same pairing. If the login started with record
  // A and `pair` stored B meanwhile, the payloads differ and A's renewal is dropped instead of
  // overwriting B. A missing payload compares as null.
  if (!current || current->value("credentials", Json::object()).value("refreshPayload", Json()) !=
                      record->value("credentials", Json::object()).value("refreshPayload", Json())) {
    return Json{{"outcome", "unavailable"}, {"message", "pareamento alterado durante a renovação"}, {"status", 0}};
  }
  if (auto written = write(kIdentityKey, login.record.dump()); !written) return make_error(written.error());
  // A successful login cancels an earlier refusal, so `remove` has to ask the service again.
  login_refused_ = false;
  const Json& credentials = login.record["credentials"];
  Json answer = {{"outcome", "renewed"}, {"accessToken", credentials["accessToken"]}};
  if (credentials.contains("expiresIn")) answer["expiresIn"] = credentials["expiresIn"];
  return answer;
}

// Sends one beat and hands status, content type and body to the page unchanged, whatever the
// status. The mutex is held only to read the record and to note a command, never while waiting for
// the answer.
Result<Json> PairingService::heartbeat(const Json& args) {
  std::string processed;
  if (args.is_object() && args.contains("processedCommand") && args["processedCommand"].is_string()) {
    processed = args["processedCommand"].get<std::string>();
  }
  std::optional<Json> record;
  {
    std::lock_guard lock(mutex_);
    record = stored_record();
  }
  if (!record) return make_error("nenhum pareamento salvo");
  auto answer = send_heartbeat(*http_, *record, processed, scope_);
  if (!answer) return make_error(answer.error());
  const std::string command = pending_command(answer.value());
  // The command is only noted, not carried out: the pairing goes when the page calls `remove` with
  // the same word.
  if (commanded_by_service(command)) {
    std::lock_guard lock(mutex_);
    commands_seen_.insert(command);
  }
  return Json{
      {"status", answer.value().status}, {"contentType", answer.value().content_type}, {"body", answer.value().body}};
}

// Callers hold `mutex_` and have already decided that the removal is allowed. The flags are
// cleared only once the save has succeeded.
Result<Json> PairingService::remove_now(const std::string& reason) {
  // Each removal runs even when the one before it failed; the save is one write.
  auto vault = opened();
  if (!vault) return make_error(vault.error());
  vault.value()->client.remove(kIdentityKey);
  vault.value()->client.remove(kCredentialsKey);
  vault.value()->client.remove(kOperatorTokenKey);
  if (auto saved = vault.value()->vault.save(); !saved) return make_error(saved.error());
  login_refused_ = false;
  commands_seen_.clear();
  logging::log(logging::Priority::Notice, "pairing", "pareamento removido: " + reason);
  return Json(true);
}

// Decides whether the given reason is backed by something the service said. With only "disable"
// seen, "disable" removes the pairing and "wipe" is turned down. Any reason other than these two
// needs a refused login, either remembered or obtained now.
Result<Json> PairingService::remove(const Json& args) {
  const std::string reason = args.is_object() && args.contains("reason") && args["reason"].is_string()
                                 ? args["reason"].get<std::string>()
                                 : "";
  if (reason.empty()) return make_error("invalid args: missing required key reason");
  {
    // The lock ends with this block because `device_token` below takes `mutex_` itself.
    std::lock_guard lock(mutex_);
    // Without a valid record there is no pairing to protect, yet leftover credentials and the
    // operator token are still cleared.
    if (!stored_record()) return remove_now(reason);
    if (commanded_by_service(reason) ? commands_seen_.contains(reason) : login_refused_) return remove_now(reason);
    if (commanded_by_service(reason)) {
      return make_error("pareamento mantido: o serviço do aparelho não enviou \"" + reason + "\" a este terminal");
    }
  }
  // Any other reason holds only when the device service refuses the device now.
  auto login = device_token();
  // The login was renewed but its record could not be saved, so nothing is removed.
  if (!login) return make_error(login.error());
  // Both "renewed" and "unavailable" keep the pairing: a terminal that is merely offline does not
  // lose it.
  if (login.value()["outcome"] == "refused") {
    std::lock_guard lock(mutex_);
    return remove_now(reason);
  }
  return make_error("pareamento mantido: o serviço do aparelho não recusou este terminal");
}

// Answers null when no token is stored, and an error only when the vault does not open.
Result<Json> PairingService::operator_token() {
  std::lock_guard lock(mutex_);
  auto vault = opened();
  if (!vault) return make_error(vault.error());
  auto bytes = vault.value()->client.get(kOperatorTokenKey);
  return bytes ? Json(text_of(*bytes)) : Json(nullptr);
}

// Needs no pairing: the token has its own key, though `remove_now` deletes it along with the
// identity.
Result<Json> PairingService::save_operator_token(const Json& args) {
  if (!args.is_object() || !args.contains("token") || !args["token"].is_string()) {
    return make_error("invalid args: missing required key token");
  }
  std::lock_guard lock(mutex_);
  if (auto written = write(kOperatorTokenKey, args["token"].get<std::string>()); !written) {
    return make_error(written.error());
  }
  return Json(true);
}

Result<Json> PairingService::clear_operator_token() {
  std::lock_guard lock(mutex_);
  if (auto written = write(kOperatorTokenKey, std::nullopt); !written) return make_error(written.error());
  return Json(true);
}

}  // namespace platform::pairing
