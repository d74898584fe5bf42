/*
 * Prints a web page without a dialog, either the view already on screen or an HTML document loaded
 * into a hidden one. The state of a print sits in one heap object that is passed to every signal
 * handler as its data pointer. For HTML the path is load, wait for blocked-load reports, then
 * print or refuse; the existing view goes straight to printing. Success, failure and time-out all
 * meet in one function, which reports the first outcome and schedules the object's deletion.
 * Everything here relies on running on the main loop's thread, since the shared fields have no
 * lock.
 */
#include "platform/services/printer/page_printer.hpp"

#include <webkit2/webkit2.h>

#include <memory>

#include "platform/core/gobject_ptr.hpp"

namespace platform::printer {

namespace {

// A document that neither finishes loading nor prints in this time is given up.
constexpr guint kPrintTimeoutSeconds = 30;

// Reports every load the document's policy blocked; markup scripts are off, this one is the host's own.
constexpr const char* kBlockedLoadReporter =
    "document.addEventListener('securitypolicyviolation', (event) => {"
    "  window.webkit.messageHandlers.printGuard.postMessage(String(event.blockedURI || event.violatedDirective));"
    "});";

// Works character by character, so an ampersand it has just inserted is not escaped again: "a<b&c"
// becomes "a&lt;b&amp;c". The result goes inside the title element, where a raw "<" in the job
// name could close it early.
std::string escape_html(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The first three fields are filled by position when the job is created, so their order matters.
// An empty `blocked` means that nothing has been refused so far, and a `timeout` of 0 means that
// no timer source is left to remove.
struct PageJob {
  PageRequest request;
  std::string queue;
  std::function<void(PagePrinted)> done;
  GObjectPtr<WebKitWebView> view;
  GObjectPtr<WebKitUserContentManager> content;
  GtkWidget* offscreen = nullptr;  // holds the print view; destroyed with the job
  GObjectPtr<WebKitPrintOperation> operation;
  GObjectPtr<GCancellable> cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  std::string blocked;
  guint timeout = 0;
  bool finished = false;

  // Handlers are disconnected by matching this object's address as their data, which is why each
  // connection must pass the job itself. The print operation and the current view can outlive the
  // job through references held elsewhere.
  ~PageJob() {
    // Nothing may call back into a job that is gone (a time-out ends it while WebKit still works).
    g_cancellable_cancel(cancellable.get());
    if (timeout != 0) g_source_remove(timeout);
    if (operation) g_signal_handlers_disconnect_by_data(operation.get(), this);
    if (view) g_signal_handlers_disconnect_by_data(view.get(), this);
    if (content) g_signal_handlers_disconnect_by_data(content.get(), this);
    if (offscreen != nullptr) gtk_widget_destroy(offscreen);
  }
};

// The job lives until it reports; every callback holds it through this registry-free owner.
void finish(PageJob* job, PagePrinted outcome) {
  // The first outcome wins. WebKit emits "finished" after "failed" as well, so without this test a
  // failed print would be reported twice and the job deleted twice.
  if (job->finished) return;
  job->finished = true;
  // Taken out of the job so that the callback no longer depends on the job's lifetime.
  auto done = std::move(job->done);
  // The web view may still be inside the signal that called us: free the job at the next turn.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        delete static_cast<PageJob*>(data);
        return G_SOURCE_REMOVE;
      },
      job, nullptr);
  done(std::move(outcome));
}

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  auto* job = static_cast<PageJob*>(data);
  // A missing printer gets its own error code, the same one the queue lookup uses; other errors
  // keep WebKit's message.
  if (g_error_matches(error, WEBKIT_PRINT_ERROR, WEBKIT_PRINT_ERROR_PRINTER_NOT_FOUND)) {
    return finish(job, {false, "unknown-printer: Impressora desconhecida: " + job->queue});
  }
  finish(job, {false, std::string("failed: Falha ao imprimir: ") + (error ? error->message : "erro desconhecido")});
}

void on_print_finished(WebKitPrintOperation*, gpointer data) { finish(static_cast<PageJob*>(data), {true, {}}); }

// Needs a loaded view and an empty `operation`. The paper goes into both the print settings and
// the page setup, so that the printer's choice and the page layout agree; 80 mm paper with 3 mm
// margins leaves 74 mm for content.
void start_print(PageJob* job) {
  auto settings = GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), job->queue.c_str());
  gtk_print_settings_set_n_copies(settings.get(), job->request.copies);
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_BASENAME, job->request.job_name.c_str());
  GtkPaperSize* paper = gtk_paper_size_new_custom("receipt-roll", job->request.job_name.c_str(), job->request.width_mm,
                                                  job->request.length_mm, GTK_UNIT_MM);
  gtk_print_settings_set_paper_size(settings.get(), paper);
  auto setup = GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_new());
  gtk_page_setup_set_orientation(setup.get(), GTK_PAGE_ORIENTATION_PORTRAIT);
  gtk_page_setup_set_paper_size(setup.get(), paper);
  // Both objects keep their own copy of the paper size, so this one is released here.
  gtk_paper_size_free(paper);
  const double margin = job->request.margin_mm;
  gtk_page_setup_set_top_margin(setup.get(), margin, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), margin, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), margin, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), margin, GTK_UNIT_MM);

  // Kept in the job because printing goes on after this function returns, and the signals arrive
  // later.
  job->operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(job->view.get()));
  webkit_print_operation_set_print_settings(job->operation.get(), settings.get());
  webkit_print_operation_set_page_setup(job->operation.get(), setup.get());
  g_signal_connect(job->operation.get(), "failed", G_CALLBACK(on_print_failed), job);
  g_signal_connect(job->operation.get(), "finished", G_CALLBACK(on_print_finished), job);
  webkit_print_operation_print(job->operation.get());
}

// The page reports a blocked load from a task of its own, which may run after the load has finished: give its
// event loop a few turns before deciding. Messages and answers arrive in order, so every report is in by then.
constexpr const char* kSettle =
    "for (let turn = 0; turn < 3; turn++) await new Promise((resolve) => setTimeout(resolve, 30)); return 0;";

void on_reports_flushed(GObject* source, GAsyncResult* result, gpointer data) {
  GError* raw = nullptr;
  // The result is collected even for a cancelled call, since that is how the error becomes known.
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &raw);
  GErrorPtr error(raw);
  if (value != nullptr) g_object_unref(value);
  // Cancellation comes from the job's destructor, so `data` points to freed memory in that case.
  // This test must stay ahead of the first use of the job.
  if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* job = static_cast<PageJob*>(data);
  // The time-out may have reported already while the deletion is still waiting for its turn in the
  // loop.
  if (job->finished) return;
  // Refusing the whole document avoids a receipt with pieces missing. Any script error other than
  // cancellation falls through to here and does not stop the print by itself.
  if (!job->blocked.empty()) {
    return finish(job, {false, "invalid args: the document loads content from outside itself (" + job->blocked +
                                   "); nothing was printed"});
  }
  start_print(job);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  // Earlier load events are ignored, because the page is not yet complete enough to paginate.
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* job = static_cast<PageJob*>(data);
  // The settling script waits three turns of 30 ms, at least 90 ms in total. Passing the job's
  // cancellable ties the answer to the job's lifetime.
  webkit_web_view_call_async_javascript_function(view, kSettle, -1, nullptr, nullptr, nullptr, job->cancellable.get(),
                                                 on_reports_flushed, job);
}

// The document may not leave itself either (a refresh or a link followed while loading).
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  // Response decisions are left to WebKit's default handling; only navigations and new windows are
  // judged here.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* job = static_cast<PageJob*>(data);
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The document itself is loaded with about:blank as its base address, so this navigation has to
  // pass or nothing would load.
  if (uri != nullptr && std::string(uri) == "about:blank") return FALSE;
  // The first refused address is kept, as it is the one named in the error. A non-empty value also
  // makes the print stop later.
  if (job->blocked.empty()) job->blocked = uri ? uri : "?";
  webkit_policy_decision_ignore(decision);
  // TRUE tells WebKit the decision has been made, so its default handler does not run.
  return TRUE;
}

void on_blocked(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* job = static_cast<PageJob*>(data);
  // Shares `blocked` with the navigation check and likewise keeps whichever report came first.
  if (!job->blocked.empty()) return;
  GCharPtr text(jsc_value_to_string(webkit_javascript_result_get_js_value(result)));
  job->blocked = text ? text.get() : "?";
}

}  // namespace

void print_page(WebKitWebView* current, const PageRequest& request, const std::string& queue,
                std::function<void(PagePrinted)> done) {
  auto* job = new PageJob{request, queue, std::move(done)};
  // Armed before either path starts, so the limit covers loading, settling and printing together.
  job->timeout = g_timeout_add_seconds(
      kPrintTimeoutSeconds,
      [](gpointer data) -> gboolean {
        auto* owner = static_cast<PageJob*>(data);
        // Returning G_SOURCE_REMOVE destroys this source, so the id is cleared first; otherwise
        // the destructor would try to remove a source that no longer exists.
        owner->timeout = 0;
        finish(owner, {false, "timeout: A impressão não terminou a tempo"});
        return G_SOURCE_REMOVE;
      },
      job);
  if (!request.html) {
    // The extra reference keeps the view alive for the whole print, even if its window closes
    // meanwhile.
    job->view = GObjectPtr<WebKitWebView>::retain(current);
    start_print(job);
    return;
  }
  job->content = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  // The handler name must match the one in the reporter script, and it has to exist before the
  // document loads or the first reports would be lost.
  webkit_user_content_manager_register_script_message_handler(job->content.get(), "printGuard");
  g_signal_connect(job->content.get(), "script-message-received::printGuard", G_CALLBACK(on_blocked), job);
  // Injection at document start puts the listener in place before the markup can trigger a blocked
  // load.
  WebKitUserScript* reporter = webkit_user_script_new(kBlockedLoadReporter, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(job->content.get(), reporter);
  webkit_user_script_unref(reporter);

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_enable_javascript_markup(settings, FALSE);
  webkit_settings_set_auto_load_images(settings, TRUE);
  webkit_settings_set_enable_page_cache(settings, FALSE);
  // The context and the content manager can be set only at construction, hence the generic
  // constructor with properties.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", webkit_web_view_get_context(current),
                                            "user-content-manager", job->content.get(), "settings", settings, nullptr));
  g_object_unref(settings);
  job->view = GObjectPtr<WebKitWebView>::retain(view);
  // Laid out but never shown: an offscreen window gives the view a size to paginate with.
  job->offscreen = gtk_offscreen_window_new();
  gtk_window_set_default_size(GTK_WINDOW(job->offscreen), 400, 600);
  gtk_container_add(GTK_CONTAINER(job->offscreen), GTK_WIDGET(view));
  gtk_widget_show_all(job->offscreen);
  // Both handlers are connected before the load begins, so no navigation or load event is missed.
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), job);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), job);
  // The policy is put in front of the title and the markup. The string can be a local because
  // WebKit copies the content when the load is requested.
  const std::string document = guarded_html("<title>" + escape_html(request.job_name) + "</title>" + *request.html);
  webkit_web_view_load_html(view, document.c_str(), "about:blank");
}

}  // namespace platform::printer
