/*
 * Unpacks a pairing link in stages: URI, query, `qr` parameter, Base64, JSON. Each stage that
 * fails ends the read with an error, so a returned link has a string endpoint and an object
 * payload.
 */
#include "platform/services/pairing/pairing_link.hpp"

#include <glib.h>

#include <algorithm>
#include <memory>

#include "platform/core/gobject_ptr.hpp"

namespace platform::pairing {

namespace {

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
struct HashTableDeleter {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

constexpr const char* kNoQr = "link de pareamento sem o parâmetro qr";
constexpr const char* kNotPayload = "link de pareamento: qr não é um objeto JSON com pairEndpoint";

}  // namespace

Result<PairingLink> read_pairing_link(const std::string& url) {
  GError* raw = nullptr;
  // The query stays percent-encoded here, so an encoded `&` inside a value cannot split it before
  // `g_uri_parse_params` decodes it.
  std::unique_ptr<GUri, UriDeleter> uri(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED_QUERY, &raw));
  GErrorPtr failure(raw);
  if (!uri) return make_error("link de pareamento inválido");
  const char* query = g_uri_get_query(uri.get());
  if (query == nullptr) return make_error(kNoQr);
  std::unique_ptr<GHashTable, HashTableDeleter> params(
      g_uri_parse_params(query, -1, "&", G_URI_PARAMS_WWW_FORM, nullptr));
  const auto* qr = params ? static_cast<const char*>(g_hash_table_lookup(params.get(), "qr")) : nullptr;
  if (qr == nullptr || *qr == '\0') return make_error(kNoQr);
  std::string base64 = qr;
  // Form decoding turns `+` into a space: `ab+/` arrives as `ab /` and has to be restored before
  // decoding.
  std::replace(base64.begin(), base64.end(), ' ', '+');
  gsize length = 0;
  GCharPtr bytes(reinterpret_cast<char*>(g_base64_decode(base64.c_str(), &length)));
  nlohmann::json value =
      nlohmann::json::parse(std::string(bytes ? bytes.get() : "", bytes ? length : 0), nullptr, false);
  // Parsing does not throw: malformed or empty text gives a discarded value, which fails
  // `is_object` here.
  if (!value.is_object() || !value.contains("pairEndpoint") || !value["pairEndpoint"].is_string()) {
    return make_error(kNotPayload);
  }
  PairingLink link{value["pairEndpoint"].get<std::string>(), value};
  link.payload.erase("pairEndpoint");
  return link;
}

}  // namespace platform::pairing
