#include "platform/app/page_watchdog.hpp"

#include <webkit2/webkit2.h>

#include "platform/core/gobject_ptr.hpp"

namespace platform {

struct PageWatchdog::State {
  WebKitWebView* view;  // owned by the window, which outlives the watchdog
  std::string world;
  PageLiveness liveness;
  std::function<void()> on_hung;
  GObjectPtr<GCancellable> ping;  // the ping in flight
  guint timer = 0;

  // A page is judged once it has loaded, while its window is shown: a page
  // still parsing its scripts on a loaded machine is slow, not hung.
  bool judged() const {
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    return gtk_widget_is_toplevel(toplevel) && gtk_widget_get_mapped(toplevel) && !webkit_web_view_is_loading(view);
  }

  void cancel_ping() {
    if (ping) g_cancellable_cancel(ping.get());
    ping = {};
  }

  void send_ping() {
    cancel_ping();
    ping = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
    // The callback learns whether the state still exists from its own cancellable.
    auto* cancellable = GObjectPtr<GCancellable>::retain(ping.get()).release();
    webkit_web_view_evaluate_javascript(
        view, "0", -1, world.c_str(), nullptr, cancellable,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          auto owned = GObjectPtr<GCancellable>::adopt(static_cast<GCancellable*>(data));
          GError* raw = nullptr;
          GObjectPtr<JSCValue>::adopt(
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
          GErrorPtr error(raw);
          if (g_cancellable_is_cancelled(owned.get())) return;
          // Any answer, even a script error, shows that the page's thread runs.
          auto* self = static_cast<State*>(g_object_get_data(G_OBJECT(owned.get()), "watchdog"));
          if (self != nullptr) {
            self->ping = {};
            self->liveness.on_answer();
          }
        },
        cancellable);
    g_object_set_data(G_OBJECT(ping.get()), "watchdog", this);
  }

  void tick() {
    const bool judging = judged();
    switch (liveness.on_tick(PageLiveness::Clock::now(), judging)) {
      case PageLiveness::Action::Wait:
        if (!judging) cancel_ping();
        break;
      case PageLiveness::Action::SendPing:
        send_ping();
        break;
      case PageLiveness::Action::Hung:
        cancel_ping();
        on_hung();
        break;
    }
  }
};

PageWatchdog::PageWatchdog(WebKitWebView* view, std::string world, Timing timing, std::function<void()> on_hung)
    : state_(std::make_unique<State>(State{view, std::move(world), PageLiveness(timing.limit), std::move(on_hung)})) {
  state_->timer = g_timeout_add(
      static_cast<guint>(timing.period.count()),
      +[](gpointer data) -> gboolean {
        static_cast<State*>(data)->tick();
        return G_SOURCE_CONTINUE;
      },
      state_.get());
}

PageWatchdog::~PageWatchdog() {
  if (state_->timer != 0) g_source_remove(state_->timer);
  state_->cancel_ping();
}

void PageWatchdog::reset() {
  state_->cancel_ping();
  state_->liveness.reset();
}

}  // namespace platform
