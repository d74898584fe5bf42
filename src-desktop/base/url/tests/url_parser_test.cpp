/*
 * Checks url::parse() against the web-platform-tests URL data and a few handwritten cases. The
 * conformance tests load a JSON file, skip themselves if it cannot be opened, and compare each
 * case with the result. Known differences sit in tables that are checked both ways: an unlisted
 * failure fails the test, and so does a listed case that passes. The handwritten tests need no
 * data files and pin down the components and the exact error texts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "url/url.hpp"

namespace {

// Inputs whose expected result depends on a newer Unicode/UTS #46 mapping table
// than the one of the system ICU (72, Unicode 15). Each entry is one known
// difference; the test fails when an entry starts passing, so the table shrinks
// with ICU upgrades.
const std::set<std::string> kExpectedUrlFailures = {};
// Entries must equal the "input" field of toascii.json exactly, since they are looked up by that
// string.
const std::set<std::string> kExpectedToAsciiFailures = {
    "look\u180Eout.net",  // U+180E is ignored from Unicode 16 on; disallowed before
    "look\u206Bout.net",  // U+206B likewise
    "\u04C0.com",         // U+04C0 maps to U+04CF from Unicode 16 on
    "\U0002F868.com",     // U+2F868 maps to U+36FC from Unicode 16 on; disallowed before
    "\u2183.com",         // U+2183 maps to U+2184 from Unicode 16 on
    "\u1E9E.com",         // capital sharp s maps to U+00DF (nontransitional) from Unicode 15.1 on, not "ss"
    "\u1E9E.foo.com",
};

// The environment variable wins over the path set at build time, and an empty variable counts as
// unset. With neither, the result is an empty path and the data is looked for under the working
// directory.
std::filesystem::path conformance_dir() {
  if (const char* from_env = std::getenv("SHELL_CONFORMANCE_DIR"); from_env != nullptr && *from_env != '\0') {
    return from_env;
  }
#ifdef SHELL_CONFORMANCE_DIR
  return SHELL_CONFORMANCE_DIR;
#else
  return {};
#endif
}

// Returns nothing if the file cannot be opened, which the tests turn into a skip. A file that
// opens but holds malformed JSON throws, so damaged data fails the test instead of skipping it.
std::optional<nlohmann::json> load_wpt(const char* name) {
  const std::filesystem::path file = conformance_dir() / "wpt-url" / name;
  std::ifstream in(file);
  if (!in) return std::nullopt;
  return nlohmann::json::parse(in);
}

struct Parts {
  std::string href, protocol, username, password, host, hostname, port, pathname, search, hash;
};

// Rebuilds the fields of the JavaScript URL API from the parsed components, because the test data
// is written in those terms. The protocol includes its colon, and host is the hostname plus
// ":port" when a port is stored.
Parts parts_of(const url::Url& u) {
  Parts p;
  p.href = u.href();
  p.protocol = u.scheme() + ":";
  p.username = u.username();
  p.password = u.password();
  p.hostname = u.host().value_or("");
  p.port = u.port() ? std::to_string(*u.port()) : "";
  p.host = p.hostname + (p.port.empty() ? "" : ":" + p.port);
  p.pathname = u.path();
  // The API reports an empty query like a missing one, so both give "" and not "?"; the hash below
  // follows the same rule.
  p.search = u.query() && !u.query()->empty() ? "?" + *u.query() : "";
  p.hash = u.fragment() && !u.fragment()->empty() ? "#" + *u.fragment() : "";
  return p;
}

// Empty when the parse matches the expectation, else what differed.
std::string mismatch(const nlohmann::json& test) {
  const std::string input = test.at("input").get<std::string>();
  const auto parsed = url::parse(input);
  // For a case that must fail, success is the mismatch; the error text is not compared, as the
  // data does not prescribe one.
  if (test.value("failure", false)) return parsed.ok() ? "parsed as " + parsed.value().href() : "";
  if (!parsed.ok()) return "failed: " + parsed.error();
  const Parts got = parts_of(parsed.value());
  std::string diff;
  const auto check = [&](const char* field, const std::string& value) {
    // Fields that a case does not list are not compared.
    if (test.contains(field) && test.at(field).get<std::string>() != value) {
      diff += std::string(field) + "=" + value + " (want " + test.at(field).get<std::string>() + ") ";
    }
  };
  check("href", got.href);
  check("protocol", got.protocol);
  check("username", got.username);
  check("password", got.password);
  check("host", got.host);
  check("hostname", got.hostname);
  check("port", got.port);
  check("pathname", got.pathname);
  check("search", got.search);
  check("hash", got.hash);
  return diff;
}

TEST(UrlConformance, EveryAbsoluteCaseOfUrlTestData) {
  const auto data = load_wpt("urltestdata.json");
  if (!data) GTEST_SKIP() << "conformance data not found under " << conformance_dir() << "; skipping";
  int passed = 0;
  int total = 0;
  for (const auto& test : *data) {
    // Entries that are not objects are skipped, and so are cases with a base URL, since
    // url::parse() is called with the input alone.
    if (!test.is_object() || !test.at("base").is_null()) continue;
    ++total;
    const std::string input = test.at("input").get<std::string>();
    const std::string diff = mismatch(test);
    if (diff.empty()) {
      ++passed;
      // Reports a listed case that now passes, so that a stale entry cannot hide a later
      // regression.
      EXPECT_FALSE(kExpectedUrlFailures.contains(input)) << "now passes, drop it from the table: " << input;
    } else if (!kExpectedUrlFailures.contains(input)) {
      ADD_FAILURE() << "input " << nlohmann::json(input).dump() << ": " << diff;
    }
  }
  std::cout << "[ conformance ] urltestdata.json null-base cases: " << passed << "/" << total << " pass\n";
  // Guards against a run in which the filter above leaves nothing and the test passes without
  // checking anything.
  EXPECT_GT(total, 0);
}

TEST(UrlConformance, EveryCaseOfToAscii) {
  const auto data = load_wpt("toascii.json");
  if (!data) GTEST_SKIP() << "conformance data not found under " << conformance_dir() << "; skipping";
  int passed = 0;
  int total = 0;
  for (const auto& test : *data) {
    if (!test.is_object()) continue;
    ++total;
    const std::string input = test.at("input").get<std::string>();
    // The domain is tested through the whole parser, as the host of an https URL with a known
    // path.
    const auto parsed = url::parse("https://" + input + "/x");
    std::string diff;
    if (test.at("output").is_null()) {
      if (parsed.ok()) diff = "parsed, host " + parsed.value().host().value_or("");
    } else if (!parsed.ok()) {
      diff = "failed: " + parsed.error();
    } else {
      const std::string want = test.at("output").get<std::string>();
      const std::string& host = parsed.value().host().value_or("");
      // The path check catches an input that spills out of the host: "a/b" would give host "a" and
      // path "/b/x".
      if (host != want || parsed.value().path() != "/x") diff = "host " + host + " (want " + want + ")";
    }
    if (diff.empty()) {
      ++passed;
      EXPECT_FALSE(kExpectedToAsciiFailures.contains(input)) << "now passes, drop it from the table: " << input;
    } else if (!kExpectedToAsciiFailures.contains(input)) {
      ADD_FAILURE() << "input " << nlohmann::json(input).dump() << ": " << diff;
    }
  }
  std::cout << "[ conformance ] toascii.json cases: " << passed << "/" << total << " pass\n";
  EXPECT_GT(total, 0);
}

// Covers several normalisations at once: scheme and host become lower case while the credentials
// keep theirs, "./" disappears, and "b/../" cancels out. Port 8443 is kept because it is not the
// https default.
TEST(UrlParse, GivesTheComponentsOfARemoteModuleUrl) {
  const auto parsed = url::parse("HTTPS://User:Pw@CDN.Tavrion.com.br:8443/a/./b/../remoteEntry.js?v=1#top");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  const url::Url& u = parsed.value();
  EXPECT_EQ(u.href(), "https://User:Pw@cdn.tavrion.com.br:8443/a/remoteEntry.js?v=1#top");
  EXPECT_EQ(u.scheme(), "https");
  EXPECT_EQ(u.username(), "User");
  EXPECT_EQ(u.password(), "Pw");
  // Host, port, query and fragment are compared as optionals, so a missing one fails the check
  // without being dereferenced.
  EXPECT_EQ(u.host(), "cdn.tavrion.com.br");
  EXPECT_EQ(u.port(), 8443);
  EXPECT_EQ(u.path(), "/a/remoteEntry.js");
  EXPECT_EQ(u.query(), "v=1");
  EXPECT_EQ(u.fragment(), "top");
}

// The texts are compared in full, so rewording an error in the parser means changing it here too.
// The first three come from the state machine; for 99999 the range check trips on the fifth digit.
TEST(UrlParse, RejectsWithAReadableReason) {
  const struct {
    std::string input;
    std::string error;
  } cases[] = {
      {"/relative/path", "relative URL without a base"},
      {"https://", "empty host"},
      {"https://h:99999/", "invalid port number"},
      {"https://[::1/", "invalid IPv6 address: unclosed"},
      {"https://a b/", "invalid domain character"},
      {"https://1.2.3.999/", "invalid IPv4 address: part out of range"},
      {std::string("https://h/\xFF"), "input is not valid UTF-8"},
      {std::string("https://h/\xED\xA0\x80"), "input is not valid UTF-8"},  // an encoded surrogate
  };
  for (const auto& c : cases) {
    const auto parsed = url::parse(c.input);
    // Stops the test at the first input that is wrongly accepted, because there is no error to
    // read in that case.
    ASSERT_FALSE(parsed.ok()) << c.input;
    EXPECT_EQ(parsed.error(), c.error) << c.input;
  }
}

}  // namespace
