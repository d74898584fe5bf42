/*
 * Builds the page's commands for listing web views, measuring them and toggling the inspector.
 * Commands that act on a view go through one wrapper in init, which finds the view by label,
 * rejects the call if there is none, and resolves with whatever JSON the given function returns.
 */
#include "platform/services/webview/webview_plugin.hpp"

#include <webkit2/webkit2.h>

#include "platform/app/application.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

}  // namespace

Result<CommandTable> WebViewPlugin::init(App& app) {
  App* running = &app;
  auto on_view = [running](std::function<Json(WebKitWebView*)> read) -> CommandHandler {
    return [running, read = std::move(read)](const Json& args, Responder responder) {
      // Without a label the configured window is meant; a label that string_arg refuses rejects
      // the call and does not fall back to this default.
      std::string label = running->config().window.label;
      if (args.contains("label")) {
        auto given = string_arg(args, "label");
        if (!given) return responder.reject(given.error());
        label = given.value();
      }
      WebKitWebView* view = running->web_view(label);
      // Past this check, read can rely on a non-null view.
      if (view == nullptr) return responder.reject("no web view labelled " + label);
      responder.resolve(read(view));
    };
  };
  const std::string label = app.config().window.label;

  CommandTable table{"webview", {}};
  table.commands.push_back({"webview.list", [label](const Json&, Responder responder) {
                              // Answers from the configuration alone: one entry whose view and
                              // window share the label, without checking that the view exists.
                              responder.resolve(Json::array({{{"label", label}, {"window", label}}}));
                            }});
  table.commands.push_back({"webview.position", on_view([](WebKitWebView* view) {
                              GtkAllocation allocation;
                              gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
                              return Json{{"x", allocation.x}, {"y", allocation.y}};
                            })});
  table.commands.push_back({"webview.size", on_view([](WebKitWebView* view) {
                              GtkAllocation allocation;
                              gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
                              return Json{{"width", allocation.width}, {"height", allocation.height}};
                            })});
  // A production build has no developer tools at all: the command is not offered.
  if (developer_tools_) {
    table.commands.push_back({"webview.toggle_devtools", on_view([](WebKitWebView* view) {
                                // The inspector needs developer extras, so they are enabled before
                                // it is shown.
                                webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
                                WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
                                // The inspector has a web view of its own only while loaded, so
                                // null means closed.
                                const bool open = webkit_web_inspector_get_web_view(inspector) != nullptr;
                                if (open) {
                                  webkit_web_inspector_close(inspector);
                                } else {
                                  webkit_web_inspector_show(inspector);
                                }
                                // open was read before the toggle, so its opposite is the new
                                // state: true after showing.
                                return Json(!open);
                              })});
  }
  return table;
}

}  // namespace platform
