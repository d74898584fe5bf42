#pragma once

#include <functional>
#include <string>

#include "platform/bridge/responder.hpp"
#include "platform/services/printer/page_request.hpp"

using WebKitWebView = struct _WebKitWebView;

namespace platform::printer {

// What a finished page print hands back to the main thread.
struct PagePrinted {
  bool ok = false;
  std::string error;
};

// Prints `request` on the CUPS queue `queue` through WebKit's print operation, without a dialog: the HTML
// document in a second web view that is never shown (same web context, no script from the markup, nothing
// loaded from outside the document), or `current` itself when the request has no HTML. Main thread only;
// `done` runs once, on the main thread, when the print service has the job or the print failed.
void print_page(WebKitWebView* current, const PageRequest& request, const std::string& queue,
                std::function<void(PagePrinted)> done);

}  // namespace platform::printer
