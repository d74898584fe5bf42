/* Baseline for the start-up benchmark: a bare WebKitGTK window on a static
 * page, drivable by WebKitWebDriver like the app. Usage: bare_webkit_window URL */
#include <webkit2/webkit2.h>

/* Set in main before gtk_main starts turning the loop that delivers the automation signals, so
   on_create_web_view finds it filled. */
static WebKitWebView* main_view;

/* Answers a driver's request for a view with the one already in the window, so automation drives
   the measured page and no second view is made. */
static WebKitWebView* on_create_web_view(WebKitAutomationSession* session, gpointer data) {
  (void)session;
  (void)data;
  return main_view;
}

static void on_automation_started(WebKitWebContext* context, WebKitAutomationSession* session, gpointer data) {
  (void)context;
  (void)data;
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "baseline");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), NULL);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  /* gtk_init has already taken its own options out of argv; the last argument left is the URL, and
     with none the page is about:blank. */
  const char* url = argc > 1 ? argv[argc - 1] : "about:blank";
  WebKitWebContext* context = webkit_web_context_new();
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), NULL);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  /* Both properties can be set only at construction, hence g_object_new. */
  main_view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "is-controlled-by-automation", TRUE, NULL));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(main_view));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  webkit_web_view_load_uri(main_view, url);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
