/*
 * Checks the decision taken once a request to the network has ended: which response the page gets,
 * whether the copy on disk is replaced, refreshed or left, and what is noted in the log. Each test
 * passes a made-up answer or error, an optional copy, the target and a fixed time to
 * resolve_with_copy and looks at the returned value. Neither a network nor a disk is involved, as
 * the update is only described in the result.
 */
#include <gtest/gtest.h>

#include "mfe_proxy/answer_kind.hpp"
#include "mfe_proxy/copy_resolution.hpp"

namespace {

using mfe_proxy::CachedEntry;
using mfe_proxy::CacheMeta;
using mfe_proxy::CacheSource;
using mfe_proxy::CopyUpdate;
using mfe_proxy::NetworkAnswer;

// Milliseconds since the epoch, the unit of the record's times; a fixed value lets the tests
// compare whole records.
constexpr int64_t kNow = 1'800'000'000'000;

url::Url target(const std::string& path) { return url::parse("https://cdn.tavrion.com.br/mfe/caixa/" + path).value(); }

// The copy has both validators, was validated an hour before kNow and has no freshness time, so a
// test can tell a field taken from the answer from one that was kept.
CachedEntry script_copy(const std::string& path) {
  CacheMeta meta{200,
                 "text/javascript; charset=utf-8",
                 target(path).href(),
                 "\"old\"",
                 "Tue, 15 Dec 2026 10:00:00 GMT",
                 std::nullopt,
                 kNow - 3600'000};
  return {meta, "export const v = 1;"};
}

// Validators and freshness stay unset; a test that needs them adds them afterwards.
NetworkAnswer answer(int status, const std::string& type, const std::string& body) {
  NetworkAnswer a{status, type, body};
  return a;
}

// Gives an empty string when the header is absent, which is what the table below expects for 502
// responses made by the proxy.
std::string cache_header(const mfe_proxy::ProxyResponse& response) {
  for (const auto& [name, value] : response.headers) {
    if (name == "X-Mfe-Proxy-Cache") return value;
  }
  return "";
}

TEST(ResolveWithCopy, A304AnswersTheCopyAndRefreshesOnlyItsRecord) {
  auto not_modified = answer(304, "application/javascript", "");
  not_modified.etag = "\"new\"";
  not_modified.fresh_until_ms = kNow + 60'000;
  const auto copy = script_copy("remoteEntry.js");
  const auto resolved = mfe_proxy::resolve_with_copy(not_modified, copy, target("remoteEntry.js"), kNow);

  // The page asked for a script and knows nothing of the validators, so it gets the copy's 200 and
  // not the 304.
  EXPECT_EQ(resolved.response.status, 200);
  EXPECT_EQ(resolved.response.body, copy.body);
  EXPECT_EQ(cache_header(resolved.response), "revalidated");
  EXPECT_EQ(resolved.update, CopyUpdate::meta_only);
  // Only three fields change. The content type stays the copy's, although the 304 names another,
  // and so does the last modification date, which the 304 does not carry.
  CacheMeta expected = copy.meta;
  expected.etag = "\"new\"";
  expected.fresh_until_ms = kNow + 60'000;
  expected.validated_ms = kNow;
  EXPECT_EQ(resolved.meta, expected);

  // Without a copy a 304 has no body to offer, so it becomes an error and nothing is stored.
  const auto without_copy =
      mfe_proxy::resolve_with_copy(answer(304, "text/javascript", ""), std::nullopt, target("remoteEntry.js"), kNow);
  EXPECT_EQ(without_copy.response.status, 502);
  EXPECT_EQ(without_copy.response.body,
            "mfeproxy: 304 sem copia em disco para https://cdn.tavrion.com.br/mfe/caixa/remoteEntry.js");
  EXPECT_EQ(without_copy.update, CopyUpdate::none);
}

TEST(ResolveWithCopy, AnAnswerThatIsNotWhatTheTargetNeedsNeverReplacesTheCopy) {
  // The expected status is that of the response to the page; the network's own status is 200 in
  // every row. An empty `cache` means that the response has no such header.
  const struct {
    const char* path;
    const char* type;
    bool with_copy;
    int status;
    const char* cache;
    CopyUpdate update;
    bool noted;
  } cases[] = {
      // A maintenance page for a script: the copy stays and answers.
      {"remoteEntry.js", "text/html", true, 200, "disk-fallback", CopyUpdate::none, true},
      {"remoteEntry.js", "text/html", false, 502, "", CopyUpdate::none, true},
      {"mf-manifest.json", "text/html; charset=utf-8", false, 502, "", CopyUpdate::none, true},
      // An extension-less target stored as a script keeps needing one.
      {"chunk", "text/html", true, 200, "disk-fallback", CopyUpdate::none, true},
      {"remoteEntry.js", "Application/JavaScript; charset=utf-8", true, 200, "network", CopyUpdate::whole, false},
      {"remoteEntry.mjs", "text/javascript", false, 200, "network", CopyUpdate::whole, false},
      {"mf-manifest.json", "application/json", false, 200, "network", CopyUpdate::whole, false},
      {"logo.svg", "image/svg+xml", false, 200, "network", CopyUpdate::whole, false},
  };
  for (const auto& c : cases) {
    auto copy = c.with_copy ? std::optional(script_copy(c.path)) : std::nullopt;
    // All rows send the same HTML text, so the declared content type alone decides: the same bytes
    // are stored when they are labelled as JavaScript or SVG.
    const auto resolved =
        mfe_proxy::resolve_with_copy(answer(200, c.type, "<html>manutencao</html>"), copy, target(c.path), kNow);
    EXPECT_EQ(resolved.response.status, c.status) << c.path << " " << c.type;
    EXPECT_EQ(cache_header(resolved.response), c.cache) << c.path << " " << c.type;
    EXPECT_EQ(resolved.update, c.update) << c.path << " " << c.type;
    EXPECT_EQ(resolved.note.has_value(), c.noted) << c.path << " " << c.type;
    if (c.with_copy && c.noted) {
      EXPECT_EQ(resolved.response.body, copy->body);
    }
  }
  // The target has a query here, and the expected note ends at the path: values from a query must
  // not reach the log.
  const auto noted = mfe_proxy::resolve_with_copy(
      answer(200, "text/html", "<html/>"), script_copy("remoteEntry.js"),
      url::parse("https://cdn.tavrion.com.br/mfe/caixa/remoteEntry.js?cpf=123").value(), kNow);
  EXPECT_EQ(noted.note,
            "mfeproxy: resposta 200 (text/html) nao e um script para "
            "https://cdn.tavrion.com.br/mfe/caixa/remoteEntry.js; copia em disco mantida");
}

TEST(ResolveWithCopy, AFreshAnswerIsStoredWithItsValidatorsAndOtherStatusesLeaveTheCopy) {
  auto fresh = answer(200, "text/javascript", "export const v = 2;");
  fresh.etag = "\"v2\"";
  fresh.last_modified = "Thu, 17 Dec 2026 10:00:00 GMT";
  fresh.fresh_until_ms = kNow + 1000;
  const auto stored = mfe_proxy::resolve_with_copy(fresh, script_copy("a.1234abcd.js"), target("a.1234abcd.js"), kNow);
  EXPECT_EQ(stored.response.body, "export const v = 2;");
  EXPECT_EQ(stored.update, CopyUpdate::whole);
  // The record is built from the answer and not merged with the old copy's: type, validators and
  // freshness are the new ones, with the full address and kNow added.
  EXPECT_EQ(stored.meta, (CacheMeta{200, "text/javascript", target("a.1234abcd.js").href(), "\"v2\"",
                                    "Thu, 17 Dec 2026 10:00:00 GMT", kNow + 1000, kNow}));

  // These statuses reach the page as they are, even though a copy exists; the copy is neither used
  // instead nor overwritten.
  for (int status : {404, 500, 301}) {
    const auto passed =
        mfe_proxy::resolve_with_copy(answer(status, "text/html", "x"), script_copy("a.js"), target("a.js"), kNow);
    EXPECT_EQ(passed.response.status, status);
    EXPECT_EQ(cache_header(passed.response), "network");
    EXPECT_EQ(passed.update, CopyUpdate::none);
  }

  // Here no answer came at all, unlike the 500 above, so the copy stands in for it.
  const auto offline = mfe_proxy::resolve_with_copy(platform::make_error("mfeproxy: fetch falhou: x"),
                                                    script_copy("a.js"), target("a.js"), kNow);
  EXPECT_EQ(cache_header(offline.response), "disk-fallback");
  EXPECT_EQ(offline.source, CacheSource::disk_fallback);
  // With no copy either, the text of the error becomes the body of a 502.
  const auto nothing = mfe_proxy::resolve_with_copy(platform::make_error("mfeproxy: fetch falhou: x"), std::nullopt,
                                                    target("a.js"), kNow);
  EXPECT_EQ(nothing.response.status, 502);
  EXPECT_EQ(nothing.response.body, "mfeproxy: fetch falhou: x");
}

}  // namespace
