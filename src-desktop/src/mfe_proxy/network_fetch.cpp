#include "mfe_proxy/network_fetch.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <vector>

#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/gobject_ptr.hpp"

namespace mfe_proxy {

namespace {

using platform::GErrorPtr;
using platform::GObjectPtr;

struct MainContextDeleter {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};

// Makes a fresh main context the thread default while the request runs, so the
// session's internal sources never land on another thread's context.
class ScopedThreadContext {
 public:
  ScopedThreadContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_.get()); }
  ~ScopedThreadContext() { g_main_context_pop_thread_default(context_.get()); }
  ScopedThreadContext(const ScopedThreadContext&) = delete;
  ScopedThreadContext& operator=(const ScopedThreadContext&) = delete;

 private:
  std::unique_ptr<GMainContext, MainContextDeleter> context_;
};

struct CertificateListDeleter {
  void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using CertificateList = std::unique_ptr<GList, CertificateListDeleter>;

// Accepts a certificate that the system trust refused when it chains to one of
// the extra authorities and matches the host; verification stays on.
gboolean accept_with_extra_authorities(SoupMessage* message, GTlsCertificate* peer, GTlsCertificateFlags,
                                       gpointer user_data) {
  auto* authorities = static_cast<GList*>(user_data);
  GUri* uri = soup_message_get_uri(message);
  GObjectPtr<GSocketConnectable> identity =
      GObjectPtr<GSocketConnectable>::adopt(g_network_address_new(g_uri_get_host(uri), 443));
  for (GList* item = authorities; item != nullptr; item = item->next) {
    auto* authority = G_TLS_CERTIFICATE(item->data);
    if (g_tls_certificate_verify(peer, identity.get(), authority) == 0) return TRUE;
  }
  return FALSE;
}

std::optional<std::string> first_content_type(SoupMessage* message) {
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) {
    if (g_ascii_strcasecmp(name, "Content-Type") == 0) return std::string(value);
  }
  return std::nullopt;
}

platform::Error fetch_failed(const std::string& why) { return platform::make_error("mfeproxy: fetch falhou: " + why); }

}  // namespace

platform::Result<NetworkAnswer> fetch_network(const url::Url& target, const FetchOptions& options) {
  ScopedThreadContext thread_context;

  CertificateList authorities;
  if (options.extra_ca_file) {
    // GTlsFileDatabase wants an absolute path; a relative one silently trusts nothing.
    const std::string path = std::filesystem::absolute(*options.extra_ca_file).string();
    GError* raw_error = nullptr;
    authorities.reset(g_tls_certificate_list_new_from_file(path.c_str(), &raw_error));
    const GErrorPtr error(raw_error);
    if (error) return fetch_failed(error->message);
  }

  const auto session = GObjectPtr<SoupSession>::adopt(soup_session_new());
  const auto message = GObjectPtr<SoupMessage>::adopt(soup_message_new("GET", target.href().c_str()));
  if (!message) return fetch_failed("URL not accepted by the HTTP client: " + target.href());
  if (authorities) {
    g_signal_connect(message.get(), "accept-certificate", G_CALLBACK(accept_with_extra_authorities),
                     authorities.get());
  }

  GError* raw_error = nullptr;
  const auto stream =
      GObjectPtr<GInputStream>::adopt(soup_session_send(session.get(), message.get(), nullptr, &raw_error));
  if (GErrorPtr error(raw_error); error) return fetch_failed(error->message);

  NetworkAnswer answer;
  answer.status = static_cast<int>(soup_message_get_status(message.get()));
  const auto content_type = first_content_type(message.get());
  answer.content_type = content_type_or_default(content_type ? &*content_type : nullptr);

  const auto sink = GObjectPtr<GOutputStream>::adopt(g_memory_output_stream_new_resizable());
  const gssize spliced = g_output_stream_splice(
      sink.get(), stream.get(),
      static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE | G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
      nullptr, &raw_error);
  if (GErrorPtr error(raw_error); spliced < 0 || error) {
    return platform::make_error(std::string("mfeproxy: leitura do body falhou: ") +
                                (error ? error->message : "unknown error"));
  }
  const platform::GBytesPtr bytes(g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(sink.get())));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  answer.body.assign(data == nullptr ? "" : data, size);
  return answer;
}

}  // namespace mfe_proxy
