#pragma once

#include <functional>
#include <string>

#include "platform/app/app_config.hpp"

using GtkApplication = struct _GtkApplication;
using WebKitWebContext = struct _WebKitWebContext;
using WebKitWebView = struct _WebKitWebView;

namespace platform {

// Creates the main window with its web view (not yet loading anything). The
// native title follows the page's document title.
WebKitWebView* create_main_window(GtkApplication* app, WebKitWebContext* context, const AppConfig& config);

}  // namespace platform
