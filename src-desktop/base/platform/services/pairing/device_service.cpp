/*
 * Pairs a device with its services, renews its access token and sends its heartbeat, all over an
 * HttpExchange supplied by the caller. Nothing is kept between calls: the device's identity
 * travels as a JSON record. Pairing trades a code or a token for a Grant, logs in at the device
 * API, then uses the new access token to fetch the identity and builds the record. Login and
 * heartbeat later find their address and credentials in that record. Requests go through `call`,
 * which asks the UrlScope about the address first, and failures come back as message text.
 */
#include "platform/services/pairing/device_service.hpp"

#include <glib.h>

#include <optional>

#include "platform/core/gobject_ptr.hpp"

namespace platform::pairing {

namespace {

using Json = nlohmann::json;

// These two are keys of the `services` map; its values are the base addresses that the paths below
// are joined to.
constexpr const char* kDeviceApi = "device-api";
constexpr const char* kConfigManager = "config-manager";
constexpr const char* kLoginPath = "/device/v1/auth/login";
constexpr const char* kHeartbeatPath = "/device/v1/devices/me/heartbeat";
constexpr const char* kIdentityPath = "/api/identity";
// This status and the next get messages of their own only when pairing by code; elsewhere they are
// reported like other failures.
constexpr unsigned kCodeExpired = 410;
constexpr unsigned kTooManyTries = 429;
constexpr std::size_t kExcerptChars = 200;

// The messages the page shows as they are.
namespace text {
constexpr const char* kCodeExpired = "Código expirado — gere um novo (TTL de 5 minutos).";
constexpr const char* kTooManyTries = "Muitas tentativas — aguarde antes de tentar de novo.";
constexpr const char* kCodeEnvelope =
    "pair envelope (código) incompleto: esperado {deviceId,deviceSecret,tenantId,channel,services}";
constexpr const char* kPayloadEnvelope = "pair envelope (QR) incompleto: esperado {deviceId,deviceSecret}";
constexpr const char* kUnknownPayload = "QRPayload inválido: nem {pairCode} nem {deviceId,token} presentes no payload.";
constexpr const char* kLoginNoToken = "pairing-auth response missing accessToken";
constexpr const char* kIdentityIncomplete = "identity response missing themeId/layoutId";
constexpr const char* kRefreshUnresolvable = "refresh endpoint not resolvable (services[\"device-api\"] ausente)";
constexpr const char* kRefreshNoToken = "refresh response missing accessToken";
}  // namespace text

std::string missing_service(const char* id) { return std::string("pair envelope missing services[\"") + id + "\"]"; }

// The first characters of a body for an error message, control characters
// (line feeds of a forged log line) made spaces.
std::string excerpt(const std::string& body) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < body.size() && chars < kExcerptChars; ++i) {
    const auto byte = static_cast<unsigned char>(body[i]);
    // Continuation bytes (binary 10xxxxxx) are not counted, so the two bytes of "ã" make one
    // character and the limit is in characters, not bytes.
    if ((byte & 0xC0) != 0x80) ++chars;
    if (chars > kExcerptChars) break;
    out.push_back(byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte));
  }
  // A character cut in the middle is dropped.
  GCharPtr valid(g_utf8_make_valid(out.c_str(), static_cast<gssize>(out.size())));
  return valid ? valid.get() : "";
}

// For example "pair HTTP 500: " followed by the start of the body.
std::string http_failure(const char* what, const HttpAnswer& answer) {
  return std::string(what) + " HTTP " + std::to_string(answer.status) + ": " + excerpt(answer.body);
}

bool ok(const HttpAnswer& answer) { return answer.status >= 200 && answer.status < 300; }

// A body that is not JSON, or is JSON but no object, becomes an empty object. Callers need no
// separate parse error: the fields they require are then simply missing.
Json object_of(const HttpAnswer& answer) {
  Json value = Json::parse(answer.body, nullptr, /*allow_exceptions=*/false);
  return value.is_object() ? value : Json::object();
}

// Absent, not a string and empty all count as missing. The type is checked before get_ref, which
// would throw on another type.
std::optional<std::string> filled(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

// Keeps only entries whose value is a string: {"a": "x", "b": 5} becomes {"a": "x"}. Code that
// reads a service from a Grant relies on this when it calls get<std::string>.
Json service_map(const Json& value) {
  Json services = Json::object();
  if (!value.is_object()) return services;
  for (const auto& [id, base] : value.items()) {
    if (base.is_string()) services[id] = base;
  }
  return services;
}

// The paths begin with a slash, so those at the end of the base are removed: "base//" and
// "/api/identity" give "base/api/identity".
std::string join(std::string base, const char* path) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + path;
}

// Percent-encodes everything but unreserved characters, non-ASCII included. A tenant of "a&b"
// becomes "a%26b" and stays one query value instead of starting another parameter.
std::string escaped(const std::string& value) {
  GCharPtr out(g_uri_escape_string(value.c_str(), nullptr, FALSE));
  return out ? out.get() : "";
}

// A request whose address the scope refuses never reaches the exchange; the scope's own error is
// passed on.
Result<HttpAnswer> call(HttpExchange& http, const UrlScope& scope, HttpRequest request) {
  if (auto allowed = scope(request.url); !allowed) return make_error(allowed.error());
  return http.send(request);
}

// What either way of pairing yields. Id and secret are always filled; tenant, channel and services
// may be empty when they come from the payload of a pairing by token.
struct Grant {
  std::string device_id;
  std::string device_secret;
  std::string tenant_id;
  std::string channel;
  Json services;
};

Json pair_body(const Json& payload, const std::string& host_identifier) {
  Json body = Json::object();
  // The model is optional. `contains` has to come first because operator[] on a const object
  // requires the key to exist.
  if (payload.contains("model") && payload["model"].is_string()) body["model"] = payload["model"];
  body["hostIdentifier"] = host_identifier;
  return body;
}

// The caller must have checked that the payload has a string "pairCode", which is read here
// without a test.
Result<Grant> pair_by_code(HttpExchange& http, const PairingInput& input, const UrlScope& scope) {
  Json body = pair_body(input.payload, input.host_identifier);
  body["pairCode"] = input.payload["pairCode"];
  auto answer = call(http, scope, {"POST", input.endpoint, {}, body.dump()});
  if (!answer) return make_error(answer.error());
  if (!ok(answer.value())) {
    if (answer.value().status == kCodeExpired) return make_error(text::kCodeExpired);
    if (answer.value().status == kTooManyTries) return make_error(text::kTooManyTries);
    return make_error(http_failure("pair", answer.value()));
  }
  const Json envelope = object_of(answer.value());
  auto device_id = filled(envelope, "deviceId");
  auto secret = filled(envelope, "deviceSecret");
  auto tenant = filled(envelope, "tenantId");
  auto channel = filled(envelope, "channel");
  Json services = service_map(envelope.value("services", Json()));
  // With a code, the envelope is the only source of these values, so all five are required, with
  // at least one usable service.
  if (!device_id || !secret || !tenant || !channel || services.empty()) return make_error(text::kCodeEnvelope);
  return Grant{*device_id, *secret, *tenant, *channel, services};
}

// Needs "deviceId" and "token" in the payload, checked by the caller. The service's answer has to
// supply only the device id and the secret.
Result<Grant> pair_by_token(HttpExchange& http, const PairingInput& input, const UrlScope& scope) {
  Json body = pair_body(input.payload, input.host_identifier);
  body["deviceId"] = input.payload["deviceId"];
  body["pairingToken"] = input.payload["token"];
  auto answer = call(http, scope, {"POST", input.endpoint, {}, body.dump()});
  if (!answer) return make_error(answer.error());
  if (!ok(answer.value())) return make_error(http_failure("pair", answer.value()));
  const Json envelope = object_of(answer.value());
  auto device_id = filled(envelope, "deviceId");
  auto secret = filled(envelope, "deviceSecret");
  if (!device_id || !secret) return make_error(text::kPayloadEnvelope);
  // The payload is the source of truth for tenant, channel and services.
  const Json& payload = input.payload;
  // A missing tenant or channel becomes an empty string. Missing services are not an error yet:
  // `finish_pairing` reports the first one it needs.
  return Grant{*device_id, *secret, filled(payload, "tenantId").value_or(""), filled(payload, "channel").value_or(""),
               service_map(payload.value("services", Json()))};
}

// The order is fixed: the identity request carries the access token that the login returns. A
// failure at either step yields an error and no partial record.
Result<Json> finish_pairing(HttpExchange& http, const Grant& grant, const UrlScope& scope) {
  // Tested before use, since operator[] on the const map requires the key to exist.
  if (!grant.services.contains(kDeviceApi)) return make_error(missing_service(kDeviceApi));
  const Json login = {{"deviceId", grant.device_id}, {"deviceSecret", grant.device_secret}};
  auto logged_in =
      call(http, scope, {"POST", join(grant.services[kDeviceApi].get<std::string>(), kLoginPath), {}, login.dump()});
  if (!logged_in) return make_error(logged_in.error());
  if (!ok(logged_in.value())) return make_error(http_failure("pairing-auth", logged_in.value()));
  const Json session = object_of(logged_in.value());
  auto token = filled(session, "accessToken");
  if (!token) return make_error(text::kLoginNoToken);

  if (!grant.services.contains(kConfigManager)) return make_error(missing_service(kConfigManager));
  const std::string identity_url = join(grant.services[kConfigManager].get<std::string>(), kIdentityPath) +
                                   "?tenantId=" + escaped(grant.tenant_id) + "&channel=" + escaped(grant.channel);
  auto identity = call(http, scope, {"GET", identity_url, {{"Authorization", "Bearer " + *token}}, std::nullopt});
  if (!identity) return make_error(identity.error());
  if (!ok(identity.value())) return make_error(http_failure("identity", identity.value()));
  const Json found = object_of(identity.value());
  auto theme = filled(found, "themeId");
  auto layout = filled(found, "layoutId");
  if (!theme || !layout) return make_error(text::kIdentityIncomplete);

  Json credentials = {{"accessToken", *token}};
  // Optional: without a numeric lifetime the credentials carry no "expiresIn".
  if (session.contains("expiresIn") && session["expiresIn"].is_number())
    credentials["expiresIn"] = session["expiresIn"];
  // Stored so that `device_login` can post it again as its body when the access token has to be
  // renewed.
  credentials["refreshPayload"] = {{"deviceId", grant.device_id}, {"deviceSecret", grant.device_secret}};
  return Json{{"tenantId", grant.tenant_id},
              {"themeId", *theme},
              {"layoutId", *layout},
              {"credentials", credentials},
              {"services", grant.services}};
}

// An empty result means the record names no usable address; login and heartbeat both stop on it
// before sending anything. A record that is no object gives the same result.
std::string device_api(const Json& record) {
  const auto services = record.find("services");
  if (services == record.end() || !services->is_object()) return "";
  return filled(*services, kDeviceApi).value_or("");
}

}  // namespace

Result<Json> pair_device(HttpExchange& http, const PairingInput& input, const UrlScope& scope) {
  const Json& payload = input.payload;
  // Stands as the answer when neither form of payload is recognised, including a payload that is
  // no object.
  Result<Grant> grant = make_error(text::kUnknownPayload);
  // The code wins when a payload carries both a code and a device id with a token.
  if (payload.contains("pairCode") && payload["pairCode"].is_string()) {
    grant = pair_by_code(http, input, scope);
  } else if (payload.contains("deviceId") && payload["deviceId"].is_string() && payload.contains("token") &&
             payload["token"].is_string()) {
    grant = pair_by_token(http, input, scope);
  }
  if (!grant) return make_error(grant.error());
  return finish_pairing(http, grant.value(), scope);
}

// Tells a service that rejects the device (Refused) from one that could not give a usable answer
// (Unavailable). Only Renewed carries a record. The last field is the HTTP status, or 0 when there
// was no answer at all.
LoginResult device_login(HttpExchange& http, const Json& record, const UrlScope& scope) {
  const std::string base = device_api(record);
  if (base.empty()) return {LoginOutcome::Unavailable, {}, text::kRefreshUnresolvable, 0};
  // `value` throws on anything but an object; the check for an empty base above has already turned
  // such records away.
  const Json credentials = record.value("credentials", Json::object());
  const Json body = credentials.contains("refreshPayload") && credentials["refreshPayload"].is_object()
                        ? credentials["refreshPayload"]
                        : Json::object();
  auto answer = call(http, scope, {"POST", join(base, kLoginPath), {}, body.dump()});
  if (!answer) return {LoginOutcome::Unavailable, {}, answer.error(), 0};
  const HttpAnswer& got = answer.value();
  if (!ok(got)) {
    // A 401 becomes Refused; a 500, or a 404 with an HTML page, becomes Unavailable.
    return {is_service_refusal(got) ? LoginOutcome::Refused : LoginOutcome::Unavailable,
            {},
            http_failure("refresh", got),
            got.status};
  }
  const Json session = object_of(got);
  auto token = filled(session, "accessToken");
  if (!token) return {LoginOutcome::Unavailable, {}, text::kRefreshNoToken, got.status};
  // Works on a copy, so the caller's record is unchanged and whatever the answer does not mention,
  // such as the old refresh payload, is carried over.
  Json renewed = record;
  Json& merged = renewed["credentials"];
  merged["accessToken"] = *token;
  if (session.contains("refreshToken") && session["refreshToken"].is_string()) {
    merged["refreshToken"] = session["refreshToken"];
  }
  // When the answer gives no number here, an earlier "expiresIn" stays in the record.
  if (session.contains("expiresIn") && session["expiresIn"].is_number()) merged["expiresIn"] = session["expiresIn"];
  if (session.contains("refreshPayload") && session["refreshPayload"].is_object()) {
    merged["refreshPayload"] = session["refreshPayload"];
  }
  return {LoginOutcome::Renewed, renewed, "", got.status};
}

// An answer with an error status is still a result, not an error; the caller can judge it with
// `is_service_refusal` and read the next command with `pending_command`.
Result<HttpAnswer> send_heartbeat(HttpExchange& http, const Json& record, const std::string& processed,
                                  const UrlScope& scope) {
  const std::string base = device_api(record);
  if (base.empty()) return make_error(text::kRefreshUnresolvable);
  const std::string token = filled(record.value("credentials", Json::object()), "accessToken").value_or("");
  // With nothing processed the body is {}; otherwise it names the command, as in
  // {"processedCommand": "x"}.
  const Json body = processed.empty() ? Json::object() : Json{{"processedCommand", processed}};
  return call(http, scope, {"POST", join(base, kHeartbeatPath), {{"Authorization", "Bearer " + token}}, body.dump()});
}

// 401 and 403 count whatever their body. A 404 counts only if it is JSON with a string "message",
// because a proxy or a wrong address can answer 404 too.
bool is_service_refusal(const HttpAnswer& answer) {
  if (answer.status == 401 || answer.status == 403) return true;
  if (answer.status != 404) return false;
  // Compares exactly, relying on a lower-case type without parameters, as HttpAnswer promises.
  // "application/problem+json" passes; a bare "+json" is too short.
  const bool json_type = answer.content_type == "application/json" ||
                         (answer.content_type.size() > 5 && answer.content_type.ends_with("+json"));
  if (!json_type) return false;
  const Json body = Json::parse(answer.body, nullptr, /*allow_exceptions=*/false);
  return body.is_object() && body.contains("message") && body["message"].is_string();
}

// Asks for the least a usable record holds; services and the refresh payload are not looked at.
// The tests for "credentials" come first because the last line reads it with operator[] from a
// const object.
bool is_valid_identity(const Json& record) {
  if (!record.is_object() || !record.contains("credentials") || !record["credentials"].is_object()) return false;
  return filled(record, "tenantId") && filled(record, "themeId") && filled(record, "layoutId") &&
         filled(record["credentials"], "accessToken");
}

// Returns a reduced copy and leaves the record as it is. The refresh token and most of the refresh
// payload go; the access token stays in the result.
Json public_identity(const Json& record) {
  Json shown = record;
  if (!shown.contains("credentials") || !shown["credentials"].is_object()) return shown;
  Json& credentials = shown["credentials"];
  // Only the device id of the refresh payload is shown; whatever else the
  // service put there is what proves the device.
  if (credentials.contains("refreshPayload")) {
    const Json& payload = credentials["refreshPayload"];
    if (payload.is_object() && payload.contains("deviceId") && payload["deviceId"].is_string()) {
      // The new object is built with its own copy of the id before the assignment replaces the
      // value that `payload` refers to.
      credentials["refreshPayload"] = {{"deviceId", payload["deviceId"]}};
    } else {
      // Without a string id nothing in the payload may be shown, so it goes entirely. `payload`
      // refers to the erased value and must not be used after this.
      credentials.erase("refreshPayload");
    }
  }
  credentials.erase("refreshToken");
  return shown;
}

// Empty stands for no command, and equally for a failed status, a body that is no JSON object or a
// field that is not a string.
std::string pending_command(const HttpAnswer& answer) {
  if (!ok(answer)) return "";
  const Json body = object_of(answer);
  return filled(body, "pendingCommand").value_or("");
}

}  // namespace platform::pairing
