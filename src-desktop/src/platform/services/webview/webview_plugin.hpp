#pragma once

#include "platform/app/plugin.hpp"

namespace platform {

// The application's web views: list them, read their place in their window,
// and, in development builds only, open and close the developer tools.
class WebViewPlugin final : public Plugin {
 public:
  explicit WebViewPlugin(bool developer_tools) : developer_tools_(developer_tools) {}

  std::string name() const override { return "webview"; }
  Result<CommandTable> init(App& app) override;

 private:
  bool developer_tools_;
};

}  // namespace platform
