#include "mfe_proxy/handle.hpp"

#include <memory>
#include <variant>

#include "mfe_proxy/fetch_target.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

namespace {

platform::SchemeResponse to_scheme_response(ProxyResponse response) {
  return {response.status, std::move(response.headers), std::move(response.body)};
}

}  // namespace

platform::SchemeHandler make_handler(HandlerSettings settings) {
  auto shared = std::make_shared<const HandlerSettings>(std::move(settings));
  return [shared](platform::App& app, platform::SchemeRequest request) {
    auto checked = validate_request(request.uri(), shared->allow_list);
    if (auto* rejection = std::get_if<ProxyResponse>(&checked)) {
      request.respond(to_scheme_response(std::move(*rejection)));
      return;
    }
    auto target = std::make_shared<url::Url>(std::get<url::Url>(std::move(checked)));
    auto pending = std::make_shared<platform::SchemeRequest>(std::move(request));
    auto cache_dir = std::make_shared<platform::Result<std::filesystem::path>>(app.paths().app_cache_dir());
    platform::spawn_blocking([shared, target, pending, cache_dir]() -> platform::MainContinuation {
      FetchOptions options;
      options.extra_ca_file = shared->extra_ca_file;
      auto response = std::make_shared<ProxyResponse>(fetch_target(*cache_dir, *target, options));
      return [pending, response] { pending->respond(to_scheme_response(std::move(*response))); };
    });
  };
}

}  // namespace mfe_proxy
