/*
 * Checks asset lookup, decompression, path decoding and content types against small assets that
 * Fixture compresses with Brotli at run time. Fixture keeps the compressed bytes in blobs while
 * the entries in assets point into them, so a Fixture has to outlive the use of its entries.
 */
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/asset_resolver.hpp"

namespace {

struct Fixture {
  std::vector<std::string> blobs;
  std::vector<platform::EmbeddedAsset> assets;

  explicit Fixture(const std::vector<std::pair<std::string_view, std::string>>& files) {
    // The reserve keeps blobs from reallocating while entries are added; moving a short string
    // moves its characters too and would leave earlier data pointers dangling.
    blobs.reserve(files.size());
    for (const auto& [path, raw] : files) {
      std::string out(BrotliEncoderMaxCompressedSize(raw.size()) + 16, '\0');
      std::size_t size = out.size();
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, raw.size(),
                            reinterpret_cast<const uint8_t*>(raw.data()), &size,
                            reinterpret_cast<uint8_t*>(out.data()));
      out.resize(size);
      blobs.push_back(out);
      assets.push_back({path, reinterpret_cast<const uint8_t*>(blobs.back().data()), size, raw.size()});
    }
  }
  platform::AssetTable table() const { return {assets, {}}; }
};

TEST(AssetResolver, ResolutionOrder) {
  // Sorted by path, as the pack tool writes them.
  Fixture fixture({{"/about.html", "about"},
                   {"/bundle.js", "js"},
                   {"/docs/index.html", "docs"},
                   {"/index.html", "boot"},
                   {"/space name.txt", "spaced"}});
  // The rows cover an exact path, an added .html, a directory's index.html, the fallback to
  // /index.html for unknown routes, and escapes decoded before the lookup.
  const struct {
    const char* request;
    const char* expected;
  } cases[] = {
      {"/bundle.js", "/bundle.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/", "/index.html"},
      {"/login", "/index.html"},
      {"/deep/client/route", "/index.html"},
      {"/space%20name.txt", "/space name.txt"},
      {"/bundle%2Ejs", "/bundle.js"},
      {"", "/index.html"},
  };
  for (const auto& c : cases) {
    const auto* asset = platform::resolve_asset(fixture.table(), c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.expected) << c.request;
  }
}

TEST(AssetResolver, DecompressesAndRejectsCorruptData) {
  Fixture fixture({{"/index.html", std::string(5000, 'x') + "<html>"}});
  auto text = platform::decompress_asset(fixture.assets[0]);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string(5000, 'x') + "<html>");

  auto broken = fixture.assets[0];
  // The data still holds 5006 bytes but the entry now claims 5007, and that mismatch alone must
  // make decompression fail.
  broken.raw_size += 1;
  EXPECT_FALSE(platform::decompress_asset(broken).has_value());
}

TEST(AssetResolver, PercentDecodingKeepsInvalidEscapes) {
  // %2F becomes a slash, while %zz has no hex digits and %4 is cut short, so both stay as written.
  EXPECT_EQ(platform::percent_decode_path("/a%2Fb%zz%4"), "/a/b%zz%4");
  EXPECT_EQ(platform::percent_decode_path("/a+b"), "/a+b");
}

TEST(AssetResolver, ContentTypes) {
  EXPECT_EQ(platform::content_type_for("/index.html"), "text/html");
  EXPECT_EQ(platform::content_type_for("/bundle.js"), "text/javascript");
  // The last extension decides: .map wins over .js.
  EXPECT_EQ(platform::content_type_for("/bundle.js.map"), "application/json");
  EXPECT_EQ(platform::content_type_for("/LICENSE"), "application/octet-stream");
}

}  // namespace
