#include "platform/net/connect_deadline.hpp"

#include <libsoup/soup.h>

namespace platform {

ConnectDeadline::ConnectDeadline(SoupMessage* message, GCancellable* cancellable, std::chrono::milliseconds timeout)
    : message_(SOUP_MESSAGE(g_object_ref(message))), cancellable_(G_CANCELLABLE(g_object_ref(cancellable))) {
  handlers_[0] = g_signal_connect(message_, "network-event", G_CALLBACK(on_network_event), this);
  handlers_[1] = g_signal_connect(message_, "wrote-headers", G_CALLBACK(on_wrote_headers), this);
  timer_ = g_timeout_source_new(static_cast<guint>(timeout.count()));
  g_source_set_callback(timer_, reinterpret_cast<GSourceFunc>(on_timeout), this, nullptr);
  g_source_attach(timer_, g_main_context_get_thread_default());
}

ConnectDeadline::~ConnectDeadline() {
  stop();
  for (const auto handler : handlers_) g_signal_handler_disconnect(message_, handler);
  g_object_unref(message_);
  g_object_unref(cancellable_);
}

void ConnectDeadline::stop() {
  if (timer_ == nullptr) return;
  g_source_destroy(timer_);
  g_source_unref(timer_);
  timer_ = nullptr;
}

void ConnectDeadline::on_network_event(SoupMessage* /*message*/, int event, void* /*connection*/, void* self) {
  if (event == G_SOCKET_CLIENT_COMPLETE) static_cast<ConnectDeadline*>(self)->stop();
}

void ConnectDeadline::on_wrote_headers(SoupMessage* /*message*/, void* self) {
  static_cast<ConnectDeadline*>(self)->stop();
}

int ConnectDeadline::on_timeout(void* self) {
  auto* deadline = static_cast<ConnectDeadline*>(self);
  deadline->expired_ = true;
  g_source_unref(deadline->timer_);
  deadline->timer_ = nullptr;
  g_cancellable_cancel(deadline->cancellable_);
  return G_SOURCE_REMOVE;
}

}  // namespace platform
