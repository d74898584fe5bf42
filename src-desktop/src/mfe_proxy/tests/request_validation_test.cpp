/*
 * Feeds request URIs to validate_request and checks which alternative of the returned variant
 * comes back: a parsed url::Url for an admitted target, or a ProxyResponse with the status and
 * body of the refusal. The tests share one allow list. Addresses and bodies are compared whole, so
 * a change in normalisation or message wording shows up here.
 */
#include <gtest/gtest.h>

#include "mfe_proxy/request_validation.hpp"

namespace {

// An entry admits the domain itself and its subdomains. The match falls on a dot, so a host that
// merely ends in the same letters, as with the "evil-" prefix below, is refused.
const mfe_proxy::AllowList kAllowList{"tavrion.com.br", "tavrion-staging.com.br"};

// Spells the domains out instead of reading kAllowList, so both must change together.
std::string forbidden(const std::string& href) {
  return "mfeproxy: host/scheme nao permitido para \"" + href +
         "\" (allowlist: *.tavrion.com.br, *.tavrion-staging.com.br; scheme: https)";
}

TEST(ValidateRequest, AdmitsAllowedTargetsAsTheirNormalisedUrl) {
  // Slashes before the target are dropped and the request's own authority is ignored. The rest is
  // percent-decoded once: "a+b%25zz" becomes "a+b%zz", where the plus stays a plus and the parser
  // keeps the stray percent sign.
  const struct {
    const char* uri;
    const char* href;
  } cases[] = {
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%2Fapp%2FremoteEntry.js",
       "https://cdn.tavrion.com.br/app/remoteEntry.js"},
      {"mfeproxy://proxy///https%3A%2F%2Fcdn.tavrion.com.br%2Fx.js", "https://cdn.tavrion.com.br/x.js"},
      {"mfeproxy://proxy/https://cdn.tavrion.com.br/x.js", "https://cdn.tavrion.com.br/x.js"},    // unencoded
      {"mfeproxy://other-authority/https%3A%2F%2Ftavrion.com.br%2F", "https://tavrion.com.br/"},  // suffix itself
      {"mfeproxy://proxy/HTTPS%3A%2F%2FA.Tavrion-Staging.com.br%3A8443%2Fa", "https://a.tavrion-staging.com.br:8443/a"},
      // An unencoded "?" ends the request path; only an encoded query reaches the target.
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%2Fa.js?v=1", "https://cdn.tavrion.com.br/a.js"},
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%2Fa.js%3Fv%3D1", "https://cdn.tavrion.com.br/a.js?v=1"},
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%2Fa+b%25zz", "https://cdn.tavrion.com.br/a+b%zz"},
  };
  for (const auto& c : cases) {
    const auto result = mfe_proxy::validate_request(c.uri, kAllowList);
    const auto* target = std::get_if<url::Url>(&result);
    // Stops before the dereference below. The message is evaluated only on failure; on an admitted
    // target its std::get would throw.
    ASSERT_NE(target, nullptr) << c.uri << " -> " << std::get<mfe_proxy::ProxyResponse>(result).body;
    EXPECT_EQ(target->href(), c.href) << c.uri;
  }
}

TEST(ValidateRequest, RejectsWithTheStatusAndTextOfTheFirstFailingCheck) {
  // A target that is missing, undecodable, unparsable or carries credentials gets 400; a parsed
  // one refused for its scheme or host gets 403. Offsets count decoded bytes: scheme, host and
  // slash take 8 + 18 + 1 = 27, so the lone C3 sits at index 27.
  const struct {
    const char* uri;
    int status;
    // Owns its text, since forbidden() returns a temporary.
    std::string body;
  } cases[] = {
      {"mfeproxy://proxy/", 400, "mfeproxy: URL alvo ausente no path"},
      {"mfeproxy://proxy", 400, "mfeproxy: URL alvo ausente no path"},
      {"mfeproxy://proxy////", 400, "mfeproxy: URL alvo ausente no path"},
      {"mfeproxy://proxy/?https%3A%2F%2Fcdn.tavrion.com.br", 400, "mfeproxy: URL alvo ausente no path"},
      {"mfeproxy://proxy/%FF", 400, "mfeproxy: percent-decoding falhou: invalid UTF-8 sequence at byte 0"},
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%2F%C3", 400,
       "mfeproxy: percent-decoding falhou: invalid UTF-8 sequence at byte 27"},
      {"mfeproxy://proxy/cdn.tavrion.com.br%2Fx.js", 400, "mfeproxy: URL alvo invalida: relative URL without a base"},
      {"mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%3A99999%2F", 400,
       "mfeproxy: URL alvo invalida: invalid port number"},
      {"mfeproxy://proxy/https%3A%2F%2Fu%3Ap%40cdn.tavrion.com.br%2F%23f", 400,
       "mfeproxy: URL alvo com usuario e senha nao e permitida"},
      {"mfeproxy://proxy/https%3A%2F%2Fu%40cdn.tavrion.com.br%2F", 400,
       "mfeproxy: URL alvo com usuario e senha nao e permitida"},
      {"mfeproxy://proxy/http%3A%2F%2Fcdn.tavrion.com.br%2Fx.js", 403, forbidden("http://cdn.tavrion.com.br/x.js")},
      {"mfeproxy://proxy/https%3A%2F%2Fevil-tavrion.com.br%2F", 403, forbidden("https://evil-tavrion.com.br/")},
      {"mfeproxy://proxy/https%3A%2F%2Ftavrion.com.br.evil.io%2F", 403, forbidden("https://tavrion.com.br.evil.io/")},
      {"mfeproxy://proxy/https%3A%2F%2Fcom.br%2F", 403, forbidden("https://com.br/")},
      {"mfeproxy://proxy/mailto%3Ax%40tavrion.com.br", 403, forbidden("mailto:x@tavrion.com.br")},
      {"mfeproxy://proxy/https%3A%2F%2F1.2.3.4%2F", 403, forbidden("https://1.2.3.4/")},
  };
  for (const auto& c : cases) {
    const auto result = mfe_proxy::validate_request(c.uri, kAllowList);
    const auto* rejection = std::get_if<mfe_proxy::ProxyResponse>(&result);
    ASSERT_NE(rejection, nullptr) << c.uri << " was admitted";
    EXPECT_EQ(rejection->status, c.status) << c.uri;
    EXPECT_EQ(rejection->body, c.body) << c.uri;
  }
}

TEST(ValidateRequest, AcceptsANulByteAsValidUtf8) {
  // The decoded NUL must not cut the target short; the parser encodes it again in the path.
  const auto result =
      mfe_proxy::validate_request("mfeproxy://proxy/https%3A%2F%2Fcdn.tavrion.com.br%2Fa%00b", kAllowList);
  ASSERT_TRUE(std::holds_alternative<url::Url>(result));
  EXPECT_EQ(std::get<url::Url>(result).href(), "https://cdn.tavrion.com.br/a%00b");
}

}  // namespace
