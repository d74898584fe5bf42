/*
 * Restricts where a web view may go. `guard_navigation` connects two signals: `decide-policy`
 * passes navigations and new-window requests to `judge_navigation`, which decides from its
 * arguments alone, and `create` turns down windows that still get that far. An allowed request is
 * left to WebKit's default handling; the others are dropped after being handed to the browser or
 * logged as refused.
 */
#include "platform/app/navigation_policy.hpp"

#include <webkit2/webkit2.h>

#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"

namespace platform {

namespace {

struct Guard {
  std::string own_origin;
  bool open_external_links;
};

// The address comes from the page: its query values and credentials stay out of the log.
void log_refusal(const char* what, const char* uri) {
  logging::log(logging::Priority::Warning, "window", std::string(what) + " refused: " + logging::log_safe(uri));
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  const auto* guard = static_cast<const Guard*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  switch (judge_navigation(uri != nullptr ? uri : "", guard->own_origin, new_window, guard->open_external_links)) {
    case NavigationVerdict::allow:
      return FALSE;
    case NavigationVerdict::open_externally: {
      // A view outside a window is its own toplevel, hence the type check before the cast; GTK
      // accepts a null parent.
      GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
      GError* error = nullptr;
      // `uri` is not null in this case, since a null one is judged as an empty string and refused.
      if (!gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, uri, GDK_CURRENT_TIME,
                                  &error)) {
        logging::log(logging::Priority::Warning, "window",
                     "could not open " + logging::log_safe(uri) +
                         " in the browser: " + logging::escape_log_text(error->message));
        g_error_free(error);
      }
      break;
    }
    case NavigationVerdict::refuse:
      log_refusal(new_window ? "new window" : "navigation", uri != nullptr ? uri : "");
      break;
  }
  // Reached after both opening externally and refusing: the view itself must not load the address,
  // and TRUE stops other handlers from deciding again.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A window the page opens anyway (window.open answered without a policy check).
GtkWidget* on_create(WebKitWebView* /*view*/, WebKitNavigationAction* action, gpointer /*data*/) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  log_refusal("new window", uri != nullptr ? uri : "");
  // A null view tells WebKit that no window was created.
  return nullptr;
}

}  // namespace

NavigationVerdict judge_navigation(std::string_view uri, std::string_view own_origin, bool new_window,
                                   bool open_external_links) {
  const bool own = uri.size() > own_origin.size() && uri.starts_with(own_origin) && uri[own_origin.size()] == '/';
  if (own && !new_window) return NavigationVerdict::allow;
  // Only a frame ever shows "about:srcdoc" (a receipt printed from an iframe, say), and the
  // page's frame-src policy already judged that frame: the lock is for the main frame.
  if (uri == "about:srcdoc" && !new_window) return NavigationVerdict::allow;
  const bool https = uri.size() > 8 && g_ascii_strncasecmp(uri.data(), "https://", 8) == 0;
  // An own address asking for a new window also gets here, and is opened externally or refused
  // like any other.
  if (open_external_links && https) return NavigationVerdict::open_externally;
  return NavigationVerdict::refuse;
}

void guard_navigation(WebKitWebView* view, std::string own_origin, bool open_external_links) {
  // The guard must outlive this call, so the `decide-policy` connection owns it and deletes it
  // when the closure ends.
  auto* guard = new Guard{std::move(own_origin), open_external_links};
  g_signal_connect_data(
      view, "decide-policy", G_CALLBACK(on_decide_policy), guard,
      [](gpointer p, GClosure*) { delete static_cast<Guard*>(p); }, GConnectFlags(0));
  g_signal_connect(view, "create", G_CALLBACK(on_create), nullptr);
}

}  // namespace platform
