#include "mfe_proxy/handle.hpp"

#include <glib.h>

#include <memory>
#include <variant>

#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/cache_store.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/fetch_target.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/net/network_burst.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

namespace {

platform::SchemeResponse to_scheme_response(ProxyResponse response) {
  return {response.status, std::move(response.headers), std::move(response.body)};
}

// Main thread only, apart from what is set before the first request.
struct Shared {
  FetchOptions options;
  std::optional<std::string> authorities_error;
  std::chrono::milliseconds copy_deadline{0};
  // Once the cache directory has been prepared.
  std::unique_ptr<CacheStore> store;
};

std::shared_ptr<Shared> prepare(HandlerSettings settings) {
  auto shared = std::make_shared<Shared>();
  shared->options.allow_list = std::move(settings.allow_list);
  shared->options.max_body_bytes = settings.max_body_bytes;
  shared->copy_deadline = settings.copy_deadline;
  // One client for every request: a session per request cost megabytes each
  // while its server hung. It keeps connections for reuse, and nothing else:
  // no cookies, no credentials.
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
  Pending(std::shared_ptr<Shared> shared, url::Url target, platform::SchemeRequest request)
      : shared(std::move(shared)),
        target(std::move(target)),
        request(std::move(request)),
        key(cache_key(this->target.href())) {}

  std::shared_ptr<Shared> shared;
  url::Url target;
  platform::SchemeRequest request;
  std::string key;
  bool answered = false;
  bool headers_in = false;
  guint deadline = 0;
  platform::NetworkBurst burst;
};

void respond(const std::shared_ptr<Pending>& pending, ProxyResponse response) {
  pending->answered = true;
  pending->request.respond(to_scheme_response(std::move(response)));
}

void stop_deadline(Pending& pending) {
  if (pending.deadline != 0) g_source_remove(pending.deadline);
  pending.deadline = 0;
}

// The network's answer has not started in time: the copy on disk, if there
// is one, is answered instead, and the download goes on to refresh it.
void answer_from_copy(const std::shared_ptr<Pending>& pending) {
  const std::filesystem::path dir = pending->shared->store->dir();
  platform::spawn_blocking([pending, dir]() -> platform::MainContinuation {
    auto copy =
        std::make_shared<std::optional<CachedEntry>>(read_disk_cache_for(dir, pending->key, pending->target.href()));
    return [pending, copy] {
      if (!*copy || pending->answered || pending->headers_in) return;
      respond(pending, answer_with(
                           platform::make_error(std::string("mfeproxy: a resposta da rede tardou")),
                           [&] { return std::move(*copy); }, [](const CacheMeta&, const std::string&) {}));
    };
  });
}

void arm_deadline(const std::shared_ptr<Pending>& pending) {
  const auto ms = pending->shared->copy_deadline.count();
  if (ms <= 0 || !pending->shared->store->may_have_copy(pending->key)) return;
  pending->deadline = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(ms),
      [](gpointer data) -> gboolean {
        const auto& held = *static_cast<std::shared_ptr<Pending>*>(data);
        held->deadline = 0;
        answer_from_copy(held);
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Pending>(pending),
      [](gpointer data) { delete static_cast<std::shared_ptr<Pending>*>(data); });
}

void on_network(const std::shared_ptr<Pending>& pending, platform::Result<NetworkAnswer> network) {
  stop_deadline(*pending);
  CacheStore& store = *pending->shared->store;
  const auto write = [&](const CacheMeta& meta, const std::string& body) {
    store.store(pending->key, pending->target.href(), meta, body);
  };
  if (network) {
    // Answered at once; the disk copy is written afterwards, on the store's own thread.
    if (pending->answered) {
      answer_with(
          std::move(network), [] { return std::nullopt; }, write);
    } else {
      respond(pending, answer_with(
                           std::move(network), [] { return std::nullopt; }, write));
    }
    return;
  }
  if (pending->answered) return;
  auto failure = std::make_shared<platform::Result<NetworkAnswer>>(std::move(network));
  platform::spawn_blocking([pending, failure, dir = store.dir()]() -> platform::MainContinuation {
    auto response = std::make_shared<ProxyResponse>(answer_target(dir, pending->target, std::move(*failure)));
    return [pending, response] {
      if (!pending->answered) respond(pending, std::move(*response));
    };
  });
}

void fetch(const std::shared_ptr<Pending>& pending) {
  if (pending->shared->authorities_error) {
    return respond(pending, error_response(502, "mfeproxy: fetch falhou: " + *pending->shared->authorities_error));
  }
  // Armed first: an exchange may end before fetch_network_async returns.
  arm_deadline(pending);
  fetch_network_async(
      pending->target, pending->shared->options,
      [pending](platform::Result<NetworkAnswer> network) { on_network(pending, std::move(network)); },
      [pending] {
        pending->headers_in = true;
        stop_deadline(*pending);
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
    auto pending = std::make_shared<Pending>(shared, std::get<url::Url>(std::move(checked)), std::move(request));
    if (shared->store) return fetch(pending);
    auto app_cache_dir = std::make_shared<platform::Result<std::filesystem::path>>(app.paths().app_cache_dir());
    platform::spawn_blocking([pending, app_cache_dir]() -> platform::MainContinuation {
      auto dir = std::make_shared<platform::Result<std::filesystem::path>>(mfe_assets_dir(*app_cache_dir));
      auto keys = std::make_shared<std::unordered_set<std::string>>();
      if (dir->ok()) *keys = CacheStore::keys_on_disk(dir->value());
      return [pending, dir, keys] {
        if (!dir->ok()) return respond(pending, error_response(502, dir->error()));
        auto& store = pending->shared->store;
        if (!store) store = std::make_unique<CacheStore>(dir->value(), std::move(*keys));
        fetch(pending);
      };
    });
  };
}

}  // namespace mfe_proxy
