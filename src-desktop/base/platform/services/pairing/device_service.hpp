#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/result.hpp"
#include "platform/services/pairing/device_http.hpp"

namespace platform::pairing {

// Admits a URL the host is about to call (https, an allowed domain suffix).
using UrlScope = std::function<Result<void>(const std::string& url)>;

// What the page hands over to pair: where to post (the pairing service's
// route) and the code or deep-link payload.
struct PairingInput {
  std::string endpoint;
  nlohmann::json payload;
  std::string host_identifier;
};

// Pairs the device: the pairing request, the first device login and the
// identity lookup. The answer is the identity record as it is stored, secret
// included; it never leaves the host as it is (see `public_identity`).
Result<nlohmann::json> pair_device(HttpExchange& http, const PairingInput& input, const UrlScope& scope);

enum class LoginOutcome { Renewed, Refused, Unavailable };

struct LoginResult {
  LoginOutcome outcome = LoginOutcome::Unavailable;
  // The stored record with its renewed credentials (Renewed only).
  nlohmann::json record;
  std::string message;
  unsigned status = 0;
};

// A device login with the stored credentials against the record's own
// device-api base.
LoginResult device_login(HttpExchange& http, const nlohmann::json& record, const UrlScope& scope);

// A heartbeat with the record's device token, acknowledging `processed` when set.
Result<HttpAnswer> send_heartbeat(HttpExchange& http, const nlohmann::json& record, const std::string& processed,
                                  const UrlScope& scope);

// The device service itself refused the device: 401 or 403, or a 404 whose
// body is the service's JSON error ({"message": "..."}). A bare or HTML 404
// (a gateway during a redeploy), a 5xx or anything else is not a refusal.
bool is_service_refusal(const HttpAnswer& answer);

// A stored record counts as a pairing only with its tenant, theme, layout and
// access token all present.
bool is_valid_identity(const nlohmann::json& record);

// The record without the device secret: what the page may see.
nlohmann::json public_identity(const nlohmann::json& record);

// The pending command of a heartbeat answer, "" when there is none.
std::string pending_command(const HttpAnswer& answer);

}  // namespace platform::pairing
