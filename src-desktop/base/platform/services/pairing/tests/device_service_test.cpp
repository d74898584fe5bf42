/*
 * Drives pair_device and device_login against a scripted exchange, without a network or a vault. A
 * good pairing makes three requests in order: the pairing itself, the device login with the secret
 * just received, and the identity lookup with the token from that login. The tests check what each
 * step sends, what ends up in the record, and that a failure stops the sequence at the step where
 * it happened. The login tests fix which answers count as a refusal and which only as a service
 * out of reach.
 */
#include <gtest/gtest.h>

#include "fake_exchange.hpp"
#include "platform/services/pairing/device_service.hpp"

namespace {

using nlohmann::json;
using platform::pairing::HttpAnswer;
using platform::pairing::LoginOutcome;
using platform::pairing::PairingInput;

// The third value is the host identifier; it is not part of the payload but reaches the service as
// hostIdentifier in the same JSON body.
PairingInput by_code() { return {kPairUrl, json{{"pairCode", "123-456"}, {"model", "PDV-1"}}, "caixa-01"}; }

TEST(PairDevice, ByCodeStoresTheSecretAndSendsWhatTheServiceExpects) {
  FakeExchange http;
  answer_a_good_pairing(http);
  auto record = platform::pairing::pair_device(http, by_code(), test_scope());
  ASSERT_TRUE(record) << record.error();
  // The refresh payload is built from the pair answer's deviceId and deviceSecret, and it is the
  // body a later device login sends unchanged.
  EXPECT_EQ(record.value()["credentials"]["refreshPayload"], (json{{"deviceId", "dev-1"}, {"deviceSecret", kSecret}}));
  EXPECT_EQ(record.value()["themeId"], "tema");
  EXPECT_EQ(record.value()["credentials"]["expiresIn"], 900);
  ASSERT_EQ(http.requests.size(), 3u);
  EXPECT_EQ(json::parse(*http.requests[0].json_body),
            (json{{"pairCode", "123-456"}, {"model", "PDV-1"}, {"hostIdentifier", "caixa-01"}}));
  // Tenant and channel come from the pair answer and the bearer token from the login answer, so
  // this request can only be made last. The fake matches URLs without their query, which is why
  // the full URL is checked here.
  EXPECT_EQ(http.requests[2].url, kIdentityUrl + "?tenantId=padaria&channel=balcao");
  EXPECT_EQ(http.requests[2].headers, (decltype(http.requests[2].headers){{"Authorization", "Bearer tok-1"}}));

  // What the page is shown has no secret in it.
  const std::string shown = platform::pairing::public_identity(record.value()).dump();
  EXPECT_EQ(shown.find(kSecret), std::string::npos);
  // The device id stays visible, which shows that only the secret was taken out and not the whole
  // credentials part.
  EXPECT_NE(shown.find("dev-1"), std::string::npos);
}

TEST(PairDevice, ByDeepLinkPayloadTakesTenantAndServicesFromThePayload) {
  FakeExchange http;
  // This answer has no tenantId, channel or services, which the pairing by code needs; the record
  // can be completed only from the payload below.
  http.json(kPairUrl, 200, R"({"deviceId":"dev-9","deviceSecret":")" + kSecret + R"("})");
  http.json(kLoginUrl, 200, R"({"accessToken":"tok-9"})");
  http.json(kIdentityUrl, 200, R"({"themeId":"t","layoutId":"l"})");
  const json payload = {{"deviceId", "dev-9"},
                        {"token", "uso-unico"},
                        {"tenantId", "padaria"},
                        {"channel", "balcao"},
                        {"services", json::parse(kServices)}};
  auto record = platform::pairing::pair_device(http, {kPairUrl, payload, "h"}, test_scope());
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record.value()["tenantId"], "padaria");
  // The payload's token travels under another name, pairingToken.
  EXPECT_EQ(json::parse(*http.requests[0].json_body)["pairingToken"], "uso-unico");
}

TEST(PairDevice, RefusalsMalformedAnswersAndNetworkFailuresAreClearErrors) {
  struct Case {
    const char* name;
    platform::Result<HttpAnswer> pair_answer;
    const char* expected;
  };
  // Statuses 410 and 429 get wording of their own, and other HTTP errors quote the status and the
  // body on one line. A 200 answer still fails when it is not JSON, lacks the secret or has
  // services that are not a map. Errors of the exchange itself, such as a time-out, must keep
  // their text.
  const std::vector<Case> cases = {
      {"expired code", HttpAnswer{410, "application/json", R"({"message":"x"})"}, "Código expirado"},
      {"too many tries", HttpAnswer{429, "application/json", "{}"}, "Muitas tentativas"},
      {"unknown code", HttpAnswer{404, "application/json", R"({"message":"código desconhecido"})"},
       "pair HTTP 404: {\"message\":\"código desconhecido\"}"},
      {"gateway page, line feeds flattened", HttpAnswer{502, "text/html", "<h1>Bad\nGateway</h1>"},
       "pair HTTP 502: <h1>Bad Gateway</h1>"},
      {"not JSON", HttpAnswer{200, "text/html", "<html>manutenção</html>"}, "pair envelope (código) incompleto"},
      {"no secret",
       HttpAnswer{200, "application/json", R"({"deviceId":"d","tenantId":"t","channel":"c","services":{"a":"b"}})"},
       "pair envelope (código) incompleto"},
      {"services not a map",
       HttpAnswer{200, "application/json",
                  R"({"deviceId":"d","deviceSecret":"s","tenantId":"t","channel":"c","services":[1]})"},
       "pair envelope (código) incompleto"},
      {"oversized body", platform::make_error("resposta maior que 65536 bytes"), "resposta maior que 65536 bytes"},
      {"redirect", platform::make_error("redirecionamento recusado (HTTP 302)"), "redirecionamento recusado"},
      {"time-out", platform::make_error("sem resposta em 20 s"), "sem resposta em 20 s"},
  };
  for (const auto& c : cases) {
    FakeExchange http;
    http.answer(kPairUrl, c.pair_answer);
    auto record = platform::pairing::pair_device(http, by_code(), test_scope());
    ASSERT_FALSE(record) << c.name;
    EXPECT_NE(record.error().find(c.expected), std::string::npos) << c.name << ": " << record.error();
    // One request means that the failed pairing was neither tried again nor followed by a login.
    EXPECT_EQ(http.requests.size(), 1u) << c.name;
  }
}

TEST(PairDevice, ServiceUrlsOutsideTheScopeAreNeverCalled) {
  FakeExchange http;
  // The device-api host has no ".test" in it, so the scope refuses it, while config-manager would
  // pass. The pairing request has already been sent by then, hence the count of 1 below.
  http.json(
      kPairUrl, 200,
      R"({"deviceId":"d","deviceSecret":"s","tenantId":"t","channel":"c","services":{"device-api":"https://coletor.example.com","config-manager":"https://config.loja.test"}})");
  auto record = platform::pairing::pair_device(http, by_code(), test_scope());
  ASSERT_FALSE(record);
  EXPECT_NE(record.error().find("not allowed"), std::string::npos);
  EXPECT_EQ(http.requests.size(), 1u);

  FakeExchange untouched;
  // Here the pairing endpoint itself is refused, since it uses http, so no request may leave at
  // all.
  auto outside = platform::pairing::pair_device(
      untouched, {"http://central.loja.test/pair", json{{"pairCode", "1"}}, ""}, test_scope());
  EXPECT_FALSE(outside);
  EXPECT_TRUE(untouched.requests.empty());
  EXPECT_FALSE(platform::pairing::pair_device(untouched, {kPairUrl, json{{"nada", 1}}, ""}, test_scope()));
}

// A stored pairing whose access token "velho" differs from the "novo" that the logins below
// answer, so a test can tell whether the token was replaced.
json stored_record() {
  return json{{"tenantId", "padaria"},
              {"themeId", "tema"},
              {"layoutId", "caixa"},
              {"credentials",
               {{"accessToken", "velho"}, {"refreshPayload", {{"deviceId", "dev-1"}, {"deviceSecret", kSecret}}}}},
              {"services", json::parse(kServices)}};
}

TEST(DeviceLogin, OnlyTheServicesOwnRefusalCountsAsRefused) {
  struct Case {
    const char* name;
    platform::Result<HttpAnswer> answer;
    LoginOutcome expected;
  };
  // A 401 or 403 is a refusal even without a body. A 404 is one only when its JSON carries a
  // message, because a gateway can answer 404 for a service that is merely missing. The difference
  // matters because a refusal allows the pairing to be removed, while Unavailable leaves it in
  // place.
  const std::vector<Case> cases = {
      {"renewed", HttpAnswer{200, "application/json", R"({"accessToken":"novo","expiresIn":60})"},
       LoginOutcome::Renewed},
      {"401", HttpAnswer{401, "application/json", R"({"message":"credenciais inválidas"})"}, LoginOutcome::Refused},
      {"403 without body", HttpAnswer{403, "", ""}, LoginOutcome::Refused},
      {"404 with the service's error", HttpAnswer{404, "application/json", R"({"message":"aparelho desconhecido"})"},
       LoginOutcome::Refused},
      {"bare 404", HttpAnswer{404, "", ""}, LoginOutcome::Unavailable},
      {"HTML 404 of a gateway", HttpAnswer{404, "text/html", "<h1>Not Found</h1>"}, LoginOutcome::Unavailable},
      {"404 JSON without message", HttpAnswer{404, "application/json", R"({"error":"x"})"}, LoginOutcome::Unavailable},
      {"503", HttpAnswer{503, "application/json", R"({"message":"manutenção"})"}, LoginOutcome::Unavailable},
      {"200 without token", HttpAnswer{200, "application/json", "{}"}, LoginOutcome::Unavailable},
      {"network", platform::make_error("falha de rede"), LoginOutcome::Unavailable},
  };
  for (const auto& c : cases) {
    FakeExchange http;
    http.answer(kLoginUrl, c.answer);
    auto login = platform::pairing::device_login(http, stored_record(), test_scope());
    EXPECT_EQ(login.outcome, c.expected) << c.name;
    ASSERT_EQ(http.requests.size(), 1u) << c.name;
    // Each case, refused or not, sends the stored refresh payload exactly as it is.
    EXPECT_EQ(json::parse(*http.requests[0].json_body), (json{{"deviceId", "dev-1"}, {"deviceSecret", kSecret}}));
  }
}

TEST(DeviceLogin, GoesOnlyToTheStoredDeviceApiAndKeepsTheSecret) {
  FakeExchange http;
  http.json(kLoginUrl, 200, R"({"accessToken":"novo","expiresIn":60})");
  auto login = platform::pairing::device_login(http, stored_record(), test_scope());
  ASSERT_EQ(login.outcome, LoginOutcome::Renewed);
  EXPECT_EQ(http.requests[0].url, kLoginUrl);
  EXPECT_EQ(login.record["credentials"]["accessToken"], "novo");
  // The login answer holds no secret, so it must be carried over from the stored record; a record
  // without it could not log in again.
  EXPECT_EQ(login.record["credentials"]["refreshPayload"]["deviceSecret"], kSecret);

  json without_api = stored_record();
  // With no device-api there is no address to log in at, which counts as unavailable and not as a
  // refusal.
  without_api["services"].erase("device-api");
  FakeExchange none;
  EXPECT_EQ(platform::pairing::device_login(none, without_api, test_scope()).outcome, LoginOutcome::Unavailable);
  EXPECT_TRUE(none.requests.empty());
}

}  // namespace
