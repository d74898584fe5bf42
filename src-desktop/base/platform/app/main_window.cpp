/*
 * Builds a GTK window from the configuration, places a WebKit view in it and shows it. The title
 * binding and the navigation guard are connected before the view is returned, so they are in place
 * when the caller loads the first page. The window's container holds the view, so the returned
 * pointer is borrowed.
 */
#include "platform/app/main_window.hpp"

#include <webkit2/webkit2.h>

#include "platform/app/navigation_policy.hpp"

namespace platform {

namespace {

struct TitleBinding {
  GtkWindow* window;
  std::string fallback;
};

void on_title_changed(WebKitWebView* view, GParamSpec* /*spec*/, gpointer data) {
  auto* binding = static_cast<TitleBinding*>(data);
  const char* title = webkit_web_view_get_title(view);
  // A missing or empty page title falls back to the configured one, so the title bar is not left
  // blank.
  gtk_window_set_title(binding->window, title != nullptr && *title != '\0' ? title : binding->fallback.c_str());
}

}  // namespace

WebKitWebView* create_main_window(GtkApplication* app, WebKitWebContext* context, const AppConfig& config) {
  const WindowConfig& wc = config.window;
  GtkWidget* window = gtk_application_window_new(app);
  gtk_widget_set_name(window, wc.label.c_str());
  gtk_window_set_title(GTK_WINDOW(window), wc.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), wc.width, wc.height);
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  gtk_window_set_decorated(GTK_WINDOW(window), TRUE);
  GdkGeometry hints{};
  hints.min_width = wc.min_width;
  hints.min_height = wc.min_height;
  // Only the minimum size is flagged, so GTK ignores the other fields of `hints`.
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);

  WebKitSettings* settings = webkit_settings_new_with_settings("enable-developer-extras", config.automation,
                                                               "javascript-can-access-clipboard", FALSE, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // The context, content manager and automation flag are construct-only properties, so they must
  // be passed here and cannot be set later.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                            "user-content-manager", content, "is-controlled-by-automation",
                                            config.automation ? TRUE : FALSE, nullptr));
  // The view holds its own references to both objects, so those from their creation are dropped.
  g_object_unref(settings);
  g_object_unref(content);

  // Owned by the signal connection, whose destroy callback deletes it.
  auto* binding = new TitleBinding{GTK_WINDOW(window), wc.title};
  g_signal_connect_data(
      view, "notify::title", G_CALLBACK(on_title_changed), binding,
      [](gpointer p, GClosure*) { delete static_cast<TitleBinding*>(p); }, GConnectFlags(0));

  guard_navigation(view, config.origin(), config.open_external_links);

  // Files dropped onto the web view reach the page; no navigation to them.
  if (!wc.file_drop) gtk_drag_dest_unset(GTK_WIDGET(view));

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  gtk_window_present(GTK_WINDOW(window));
  return view;
}

}  // namespace platform
