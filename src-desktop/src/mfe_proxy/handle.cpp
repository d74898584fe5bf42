#include "mfe_proxy/handle.hpp"

#include <memory>
#include <variant>

#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/fetch_target.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

namespace {

platform::SchemeResponse to_scheme_response(ProxyResponse response) {
  return {response.status, std::move(response.headers), std::move(response.body)};
}

struct Shared {
  FetchOptions options;
  std::optional<std::string> authorities_error;
};

std::shared_ptr<const Shared> prepare(HandlerSettings settings) {
  auto shared = std::make_shared<Shared>();
  shared->options.allow_list = std::move(settings.allow_list);
  shared->options.max_body_bytes = settings.max_body_bytes;
  // One client for every request: a session per request cost megabytes each
  // while its server hung.
  shared->options.session = make_shared_session(shared->options);
  if (settings.extra_ca_file) {
    auto loaded = platform::ExtraAuthorities::load(*settings.extra_ca_file);
    if (loaded) {
      shared->options.authorities = loaded.value();
    } else {
      shared->authorities_error = loaded.error();
    }
  }
  return shared;
}

struct Pending {
  std::shared_ptr<const Shared> shared;
  url::Url target;
  platform::SchemeRequest request;
};

void respond(const std::shared_ptr<Pending>& pending, ProxyResponse response) {
  pending->request.respond(to_scheme_response(std::move(response)));
}

void fetch_into(const std::shared_ptr<Pending>& pending, std::filesystem::path cache_dir) {
  if (pending->shared->authorities_error) {
    return respond(pending, error_response(502, "mfeproxy: fetch falhou: " + *pending->shared->authorities_error));
  }
  fetch_network_async(pending->target, pending->shared->options,
                      [pending, cache_dir = std::move(cache_dir)](platform::Result<NetworkAnswer> network) {
                        auto result = std::make_shared<platform::Result<NetworkAnswer>>(std::move(network));
                        platform::spawn_blocking([pending, cache_dir, result]() -> platform::MainContinuation {
                          auto response = std::make_shared<ProxyResponse>(
                              answer_target(cache_dir, pending->target, std::move(*result)));
                          return [pending, response] { respond(pending, std::move(*response)); };
                        });
                      });
}

}  // namespace

platform::SchemeHandler make_handler(HandlerSettings settings) {
  auto shared = prepare(std::move(settings));
  return [shared](platform::App& app, platform::SchemeRequest request) {
    auto checked = validate_request(request.uri(), shared->options.allow_list);
    if (auto* rejection = std::get_if<ProxyResponse>(&checked)) {
      request.respond(to_scheme_response(std::move(*rejection)));
      return;
    }
    auto pending =
        std::make_shared<Pending>(Pending{shared, std::get<url::Url>(std::move(checked)), std::move(request)});
    auto app_cache_dir = std::make_shared<platform::Result<std::filesystem::path>>(app.paths().app_cache_dir());
    platform::spawn_blocking([pending, app_cache_dir]() -> platform::MainContinuation {
      auto dir = std::make_shared<platform::Result<std::filesystem::path>>(mfe_assets_dir(*app_cache_dir));
      return [pending, dir] {
        if (!dir->ok()) return respond(pending, error_response(502, dir->error()));
        fetch_into(pending, dir->value());
      };
    });
  };
}

}  // namespace mfe_proxy
