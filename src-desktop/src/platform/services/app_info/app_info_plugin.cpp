/*
 * Offers the page read-only commands that report facts about the running application and its
 * web-view library. Each entry wraps a small function whose JSON result becomes the reply.
 */
#include "platform/services/app_info/app_info_plugin.hpp"

#include <glib.h>
#include <webkit2/webkit2.h>

#include "platform/app/application.hpp"

namespace platform {

namespace {

using Json = nlohmann::json;

// The arguments are ignored, and value runs anew for each call.
CommandHandler answer(std::function<Json()> value) {
  return [value = std::move(value)](const Json&, Responder responder) { responder.resolve(value()); };
}

// Only an AppImage announces itself to the running program.
Json bundle_type() {
  // Being set is enough, whatever the value; otherwise the page receives JSON null.
  if (g_getenv("APPIMAGE") != nullptr) return "appimage";
  return nullptr;
}

}  // namespace

Result<CommandTable> AppInfoPlugin::init(App& app) {
  // The handlers capture this reference, so the configuration must outlive the command table.
  const AppConfig& config = app.config();
  return CommandTable{"app",
                      {
                          {"app.name", answer([&config] { return Json(config.product_name); })},
                          {"app.version", answer([&config] { return Json(config.version); })},
                          {"app.identifier", answer([&config] { return Json(config.identifier); })},
                          {"app.bundle_type", answer(bundle_type)},
                          {"app.framework_version", answer([] {
                             // These calls report the library loaded at run time, not the headers
                             // compiled against.
                             return Json(std::to_string(webkit_get_major_version()) + "." +
                                         std::to_string(webkit_get_minor_version()) + "." +
                                         std::to_string(webkit_get_micro_version()));
                           })},
                          {"app.supports_multiple_windows", answer([] { return Json(false); })},
                      }};
}

}  // namespace platform
