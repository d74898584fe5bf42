#include "mfe_proxy/network_fetch.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <vector>

#include "mfe_proxy/proxy_response.hpp"
#include "platform/core/gobject_ptr.hpp"
#include "platform/net/extra_authorities.hpp"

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

  std::shared_ptr<const platform::ExtraAuthorities> authorities;
  if (options.extra_ca_file) {
    auto loaded = platform::ExtraAuthorities::load(*options.extra_ca_file);
    if (!loaded) return fetch_failed(loaded.error());
    authorities = loaded.value();
  }

  const auto session = GObjectPtr<SoupSession>::adopt(soup_session_new());
  const auto message = GObjectPtr<SoupMessage>::adopt(soup_message_new("GET", target.href().c_str()));
  if (!message) return fetch_failed("URL not accepted by the HTTP client: " + target.href());
  if (authorities) authorities->attach(message.get());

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
