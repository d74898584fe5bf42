#pragma once

#include "platform/app/app_config.hpp"
#include "platform/app/scheme_request.hpp"

namespace platform {

// Answers a request for the embedded web layer. HTML answers carry the
// content-security policy with a fresh style nonce.
SchemeResponse serve_embedded_asset(const AppConfig& config, const std::string& request_path);

}  // namespace platform
