/*
 * Loads extra certificate authorities from a PEM file and consults them when a message's server
 * certificate is questioned. `load` gives the parsed list to an `Impl`, and `attach` connects a
 * handler that checks the peer against each entry in turn. The handler borrows that list without a
 * reference, so this object has to stay alive while a connected message can still emit the signal.
 */
#include "platform/net/extra_authorities.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include "platform/core/gobject_ptr.hpp"

namespace platform {

struct ExtraAuthorities::Impl {
  GList* certificates = nullptr;  // owned, with one reference per certificate
  ~Impl() { g_list_free_full(certificates, g_object_unref); }
};

namespace {

gboolean accept_certificate(SoupMessage* message, GTlsCertificate* peer, GTlsCertificateFlags /*errors*/,
                            gpointer data) {
  const auto* certificates = static_cast<GList*>(data);
  GUri* uri = soup_message_get_uri(message);
  // GLib reports -1 for a URI with no explicit port, which becomes 443 here; a URI ending in
  // `:8443` keeps 8443.
  const int port = g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : 443;
  auto identity = GObjectPtr<GSocketConnectable>::adopt(g_network_address_new(g_uri_get_host(uri), port));
  for (const GList* item = certificates; item != nullptr; item = item->next) {
    // Zero means no error flag was raised, with both the host identity and the chain to this
    // authority checked.
    if (g_tls_certificate_verify(peer, identity.get(), G_TLS_CERTIFICATE(item->data)) == 0) return TRUE;
  }
  return FALSE;
}

}  // namespace

ExtraAuthorities::ExtraAuthorities(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ExtraAuthorities::~ExtraAuthorities() = default;

Result<std::shared_ptr<const ExtraAuthorities>> ExtraAuthorities::load(const std::filesystem::path& pem_file) {
  // GLib wants an absolute path; a relative one would silently trust nothing.
  const std::string path = std::filesystem::absolute(pem_file).string();
  GError* raw = nullptr;
  GList* certificates = g_tls_certificate_list_new_from_file(path.c_str(), &raw);
  GErrorPtr error(raw);
  if (error) return make_error(path + ": " + error->message);
  // A readable file without PEM certificates gives an empty list and no error, so it needs a check
  // of its own.
  if (certificates == nullptr) return make_error(path + ": no certificate");
  auto impl = std::make_unique<Impl>();
  impl->certificates = certificates;
  // The constructor is private, which rules out `std::make_shared`.
  return std::shared_ptr<const ExtraAuthorities>(new ExtraAuthorities(std::move(impl)));
}

void ExtraAuthorities::attach(SoupMessage* message) const {
  g_signal_connect(message, "accept-certificate", G_CALLBACK(accept_certificate), impl_->certificates);
}

}  // namespace platform
