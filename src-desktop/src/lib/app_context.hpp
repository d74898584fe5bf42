#pragma once

#include "lib/dev_options.hpp"
#include "platform/app/app_config.hpp"

namespace shell_desktop {

// The compiled-in application context: identity, main window, embedded web
// layer and content-security policy.
platform::AppConfig build_app_context(const StartOptions& options);

}  // namespace shell_desktop
