/*
 * Tests the pairing service end to end with a real vault in a temporary directory, a scripted
 * exchange and a clock the test moves by hand. The fixture can write and read the vault file
 * directly, beside the service, which lets a test start from an existing pairing and check what
 * was really stored. The cases cover the secret staying out of the answers, removal only after the
 * device service gave cause, and pairing anew only by a link the host received. The direct helpers
 * use the same file, client, password and salt as the service, so these settings must stay in
 * step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fake_exchange.hpp"
#include "platform/services/pairing/pairing_service.hpp"
#include "platform/test_support/test_support.hpp"

namespace {

using nlohmann::json;
using platform::pairing::PairingService;
using platform::pairing::PairingVault;
using platform::test_support::TempDir;

// One pass over 8 MiB in a single lane, far lighter than a real vault would want, since these
// tests open vaults again and again.
constexpr platform::vault::KdfParams kFastKdf{.iterations = 1, .memory_kib = 8 * 1024, .parallelism = 1};
const std::string kFile = "tavrion-pairing.vault";
const std::string kClient = "tavrion-pairing-client";
const std::string kPassword = "quorvel-desk-amber-linkage-chests-r7";

class PairingServiceTest : public ::testing::Test {
 protected:
  PairingVault vault() const {
    return {
        dir_.path(), kFile, kClient, kPassword, dir_.path() / "tavrion-pairing.salt", {.kdf_for_new_vault = kFastKdf}};
  }
  // Each call builds a new service over the same directory and exchange, much like a restart of
  // the process. The clock reads now_ at every call, so a test moves time by changing that field.
  std::unique_ptr<PairingService> service() {
    return std::make_unique<PairingService>(vault(), http_, test_scope(), [this] { return now_; });
  }

  // The vault exactly as the page wrote it through the vault commands before
  // the pairing moved into the host.
  void write_previous_version_vault(const json& identity, const std::string& operator_token) {
    auto opened = platform::vault::Vault::open(dir_.path(), kFile, kPassword, dir_.path() / "tavrion-pairing.salt",
                                               {.kdf_for_new_vault = kFastKdf});
    ASSERT_TRUE(opened) << opened.error();
    auto client = opened.value().create_client(kClient);
    ASSERT_TRUE(client);
    const std::string text = identity.dump();
    // The value goes in as a pointer and a length, without a terminating zero, so the stored bytes
    // are exactly the JSON text.
    client.value().insert("mfe.pairing.identity", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    client.value().insert("mfe.operator.token",
                          {reinterpret_cast<const std::uint8_t*>(operator_token.data()), operator_token.size()});
    // The service opens the file by itself, so the records have to be on disk before it first
    // looks.
    ASSERT_TRUE(opened.value().save());
  }

  // Opens the vault file anew instead of asking the service, whose answers leave the secret out. A
  // missing record gives an empty text.
  std::string stored_identity_text() {
    auto opened = platform::vault::Vault::open(dir_.path(), kFile, kPassword, dir_.path() / "tavrion-pairing.salt");
    EXPECT_TRUE(opened);
    auto client = opened.value().load_client(kClient);
    EXPECT_TRUE(client);
    auto bytes = client.value().get("mfe.pairing.identity");
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }

  static json previous_identity() {
    return json{{"tenantId", "padaria"},
                {"themeId", "tema"},
                {"layoutId", "caixa"},
                {"credentials",
                 {{"accessToken", "velho"},
                  {"expiresIn", 900},
                  {"refreshPayload", {{"deviceId", "dev-1"}, {"deviceSecret", kSecret}}}}},
                {"services", json::parse(kServices)}};
  }

  TempDir dir_;
  std::chrono::steady_clock::time_point now_{};
  // Shared with the service, so a test can queue replies and read requests after the service was
  // built.
  std::shared_ptr<FakeExchange> http_ = std::make_shared<FakeExchange>();
};

TEST_F(PairingServiceTest, AVaultWrittenByThePreviousVersionOpensAndWorks) {
  write_previous_version_vault(previous_identity(), "operador-1");
  auto pairing = service();

  auto identity = pairing->identity();
  ASSERT_TRUE(identity) << identity.error();
  EXPECT_EQ(identity.value()["identity"]["tenantId"], "padaria");
  EXPECT_EQ(identity.value()["identity"]["credentials"]["accessToken"], "velho");
  EXPECT_EQ(identity.value()["identity"].dump().find(kSecret), std::string::npos);
  EXPECT_TRUE(identity.value()["recovered"].is_null());
  EXPECT_EQ(pairing->operator_token().value(), "operador-1");

  http_->json(kLoginUrl, 200, R"({"accessToken":"novo","expiresIn":60})");
  auto token = pairing->device_token();
  ASSERT_TRUE(token);
  // Comparing the whole object shows that nothing else, such as the secret, comes along with the
  // token.
  EXPECT_EQ(token.value(), (json{{"outcome", "renewed"}, {"accessToken", "novo"}, {"expiresIn", 60}}));
  EXPECT_EQ(json::parse(*http_->requests.at(0).json_body)["deviceSecret"], kSecret);

  // Stored in the same format: the secret stays, the token is the new one.
  const json stored = json::parse(stored_identity_text());
  EXPECT_EQ(stored["credentials"]["accessToken"], "novo");
  EXPECT_EQ(stored["credentials"]["refreshPayload"]["deviceSecret"], kSecret);
}

TEST_F(PairingServiceTest, PairingAnswersTheIdentityWithoutTheSecretAndStoresItWithIt) {
  answer_a_good_pairing(*http_);
  // This service is gone at the end of the statement, so the checks below see only what reached
  // the disk.
  auto paired = service()->pair(json{{"endpoint", kPairUrl}, {"payload", {{"pairCode", "123-456"}}}}, "caixa");
  ASSERT_TRUE(paired) << paired.error();
  EXPECT_EQ(paired.value().dump().find(kSecret), std::string::npos);
  EXPECT_NE(stored_identity_text().find(kSecret), std::string::npos);
  // A fresh process finds the pairing.
  EXPECT_EQ(service()->identity().value()["identity"]["layoutId"], "caixa");
}

TEST_F(PairingServiceTest, TheServiceAloneDecidesWhenThePairingIsRemoved) {
  write_previous_version_vault(previous_identity(), "operador-1");
  auto pairing = service();
  const auto remove = [&](const char* reason) { return pairing->remove(json{{"reason", reason}}); };

  // Nobody asked: a page calling the removal is refused, and the pairing stays.
  EXPECT_FALSE(remove("wipe"));
  // Even with a login answer at hand that accepts the device, the reason "auth-expired" is turned
  // down.
  http_->json(kLoginUrl, 200, R"({"accessToken":"ainda-aceito"})");
  EXPECT_FALSE(remove("auth-expired"));
  EXPECT_FALSE(pairing->remove(json::object()));
  EXPECT_FALSE(pairing->identity().value()["identity"].is_null());

  // A gateway's HTML 404 on the login is no refusal either.
  FakeExchange& http = *http_;
  // Assigns into the object the service already holds, which clears both the queued replies and
  // the recorded requests. Adding a reply instead would not do: the earlier accepted login would
  // still be first in the queue.
  http = FakeExchange();
  http.answer(kLoginUrl, platform::pairing::HttpAnswer{404, "text/html", "<h1>404</h1>"});
  EXPECT_EQ(pairing->device_token().value()["outcome"], "unavailable");
  EXPECT_FALSE(remove("auth-expired"));

  // The service's own refusal of the device's login allows it.
  http = FakeExchange();
  http.json(kLoginUrl, 401, R"({"message":"credenciais do aparelho inválidas"})");
  EXPECT_EQ(pairing->device_token().value()["outcome"], "refused");
  ASSERT_TRUE(remove("auth-expired"));
  EXPECT_TRUE(pairing->identity().value()["identity"].is_null());
  // Removing the pairing takes the operator token with it.
  EXPECT_TRUE(pairing->operator_token().value().is_null());
}

TEST_F(PairingServiceTest, AWipeIsHonouredOnceTheServiceSentIt) {
  write_previous_version_vault(previous_identity(), "operador-1");
  auto pairing = service();
  // The command in this answer is what the service remembers; it is the only ground for the
  // removal below.
  http_->json(kHeartbeatUrl, 200, R"({"pendingCommand":"wipe"})");
  auto beat = pairing->heartbeat(json{{"processedCommand", "force-reload"}});
  ASSERT_TRUE(beat) << beat.error();
  EXPECT_EQ(beat.value()["status"], 200);
  // The heartbeat uses the token already stored and is the first request, so no login came before
  // it.
  EXPECT_EQ(http_->requests.at(0).headers.at(0).second, "Bearer velho");
  EXPECT_EQ(json::parse(*http_->requests.at(0).json_body), (json{{"processedCommand", "force-reload"}}));
  // Having seen "wipe" does not allow "disable": the reason must match a command that really
  // arrived.
  EXPECT_FALSE(pairing->remove(json{{"reason", "disable"}}));
  ASSERT_TRUE(pairing->remove(json{{"reason", "wipe"}}));
  EXPECT_TRUE(pairing->identity().value()["identity"].is_null());
}

TEST_F(PairingServiceTest, APairedTerminalIsPairedAnewOnlyByALinkTheHostReceivedOnce) {
  write_previous_version_vault(previous_identity(), "operador-1");
  auto pairing = service();
  const json by_code = {{"endpoint", kPairUrl}, {"payload", {{"pairCode", "123-456"}}}};
  const std::string link = pairing_link_of(R"({"pairEndpoint":")" + kPairUrl +
                                           R"(","deviceId":"dev-2","token":"uso-unico","tenantId":"padaria",)"
                                           R"("channel":"balcao","services":)" +
                                           kServices + "}");
  // Checks the start of the error as well, because a pairing that got as far as the exchange would
  // also fail, for want of a queued reply.
  const auto refused = [&](const json& args) {
    auto answer = pairing->pair(args, "caixa");
    return !answer && answer.error().starts_with("este terminal já está pareado");
  };

  // Page code holding a valid code, or a link it made up or read, changes nothing and reaches no service.
  EXPECT_TRUE(refused(by_code));
  // The link is well formed but the host never received it, and the usable endpoint and code
  // beside it do not help.
  EXPECT_TRUE(refused(json{{"link", link}, {"endpoint", kPairUrl}, {"payload", {{"pairCode", "123-456"}}}}));
  EXPECT_TRUE(http_->requests.empty());

  // A link the host received pairs anew with what the link says, not with what the page sent beside it.
  pairing->link_received(link);
  http_->json(kPairUrl, 200, R"({"deviceId":"dev-2","deviceSecret":"novo-segredo"})");
  http_->json(kLoginUrl, 200, R"({"accessToken":"tok-2"})");
  http_->json(kIdentityUrl, 200, R"({"themeId":"tema","layoutId":"caixa"})");
  // The endpoint sent beside the link is one the test scope would accept, so only the rule that
  // the link's own content wins keeps the request away from it.
  auto paired = pairing->pair(
      json{{"link", link}, {"endpoint", "https://outro.test/pair"}, {"payload", {{"pairCode", "000-000"}}}}, "caixa");
  ASSERT_TRUE(paired) << paired.error();
  EXPECT_EQ(http_->requests.at(0).url, kPairUrl);
  EXPECT_EQ(json::parse(*http_->requests.at(0).json_body)["pairingToken"], "uso-unico");
  EXPECT_EQ(json::parse(stored_identity_text())["credentials"]["refreshPayload"]["deviceId"], "dev-2");

  // Once only, and only for a while.
  EXPECT_TRUE(refused(json{{"link", link}}));
  // Received again at the old time, so the entry is fresh until the clock moves. It is then 10
  // minutes and 1 second old, past the 10 minute lifetime, and is refused though it was not used.
  pairing->link_received(link);
  now_ += platform::pairing::ReceivedLinks::kLifetime + std::chrono::seconds(1);
  EXPECT_TRUE(refused(json{{"link", link}}));
  // The three requests are those of the one successful pairing: pair, login and identity. The
  // refusals added none.
  EXPECT_EQ(http_->requests.size(), 3u);
}

}  // namespace
