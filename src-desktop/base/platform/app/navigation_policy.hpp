#pragma once

#include <string>
#include <string_view>

using WebKitWebView = struct _WebKitWebView;

namespace platform {

// What the window does with a navigation or a new window the page asks for.
enum class NavigationVerdict { allow, refuse, open_externally };

// Only the application's own origin may be shown: anything else (another
// scheme, an mfeproxy document, a dropped file) is refused. New windows are
// never opened. With `open_external_links`, an https link leaves for the
// system browser instead of being refused. A frame's own "about:srcdoc"
// document is the content security policy's to judge (frame-src) and passes.
NavigationVerdict judge_navigation(std::string_view uri, std::string_view own_origin, bool new_window,
                                   bool open_external_links);

// Applies judge_navigation to every navigation and new-window request of
// `view`, with one line on standard error for each refusal.
void guard_navigation(WebKitWebView* view, std::string own_origin, bool open_external_links);

}  // namespace platform
