/*
 * Carries one custom-scheme request from the web view to its answer. The object holds a reference
 * to the request until `respond` passes it to a main-thread task, where `finish` builds the WebKit
 * response and drops the reference. The null pointer marks a request that was answered or moved
 * away, and every method checks it.
 */
#include "platform/app/scheme_request.hpp"

#include <webkit2/webkit2.h>

#include "platform/core/gobject_ptr.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace platform {

SchemeRequest::SchemeRequest(WebKitURISchemeRequest* request)
    : request_(static_cast<WebKitURISchemeRequest*>(g_object_ref(request))) {}

SchemeRequest::SchemeRequest(SchemeRequest&& other) noexcept : request_(std::exchange(other.request_, nullptr)) {}

SchemeRequest& SchemeRequest::operator=(SchemeRequest&& other) noexcept {
  // Swapping leaves the previously held request in `other`, whose destructor still answers it with
  // 500 if nobody else does.
  std::swap(request_, other.request_);
  return *this;
}

SchemeRequest::~SchemeRequest() {
  if (request_ == nullptr) return;
  respond({500, {{"Content-Type", "text/plain; charset=utf-8"}}, "request dropped"});
}

std::string SchemeRequest::uri() const {
  const char* uri = request_ ? webkit_uri_scheme_request_get_uri(request_) : nullptr;
  return uri ? uri : "";
}

std::string SchemeRequest::path() const {
  const char* path = request_ ? webkit_uri_scheme_request_get_path(request_) : nullptr;
  return path ? path : "";
}

namespace {

void finish(WebKitURISchemeRequest* owned, SchemeResponse response) {
  struct Held {
    std::string body;
    std::shared_ptr<const void> keep_alive;
  };
  // The body is moved to its final place before its address is taken. The bytes object points into
  // it without copying, so `Held` must stay on the heap until the free function deletes it,
  // releasing `keep_alive` too.
  auto* held = new Held{std::move(response.body), std::move(response.keep_alive)};
  GBytesPtr bytes(g_bytes_new_with_free_func(
      held->body.data(), held->body.size(), [](gpointer p) { delete static_cast<Held*>(p); }, held));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto answer = GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The content type has its own setter besides the header list; the name is compared without
    // regard to case, and a repeated header leaves the last value.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(owned, answer.get());
  g_object_unref(owned);
}

}  // namespace

void SchemeRequest::respond(SchemeResponse response) {
  if (request_ == nullptr) return;
  // Clearing the member first makes a second `respond` and the destructor do nothing, so the
  // reference is handed over once.
  auto* owned = std::exchange(request_, nullptr);
  // The request is a main-thread object, however late or from wherever the answer comes.
  run_on_main([owned, response = std::move(response)]() mutable { finish(owned, std::move(response)); });
}

}  // namespace platform
