/*
 * Answers requests from the network, from disk copies, or from a copy while the download goes on,
 * with one Pending per request. A validated request waits until the cache directory is ready, then
 * passes through start, which looks for a copy, with_copy, which may answer it, and fetch, whose
 * outcome arrives in on_network. The Shared object remembers per remote whether copies or the
 * network serve it, so one request's result steers the next. Since a copy can answer before the
 * download ends, the answered flag keeps on_network from responding twice.
 */
#include "mfe_proxy/handle.hpp"

#include <glib.h>

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "mfe_proxy/cache_key.hpp"
#include "mfe_proxy/cache_store.hpp"
#include "mfe_proxy/copy_resolution.hpp"
#include "mfe_proxy/disk_cache.hpp"
#include "mfe_proxy/stale_temporaries.hpp"
#include "platform/core/thread_owner.hpp"
#include "platform/net/extra_authorities.hpp"
#include "platform/net/network_burst.hpp"
#include "platform/runtime/task_runtime.hpp"

namespace mfe_proxy {

namespace {

// Wall-clock time, because it is compared with times recorded on disk, which outlive the process.
int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

platform::SchemeResponse to_scheme_response(ProxyResponse response) {
  return {response.status, std::move(response.headers), std::move(response.body), std::move(response.hold)};
}

// Where this start takes a remote's files from.
enum class RemoteSource { undecided, network, copies };

struct Pending;

// On the thread that made it (the main thread), apart from what is set before the first request.
struct Shared {
  platform::ThreadOwner owner;
  FetchOptions options;
  // Set when the extra authorities could not be loaded; fetch then answers 502 without asking the
  // network, while a fresh copy is still answered.
  std::optional<std::string> authorities_error;
  std::chrono::milliseconds copy_deadline{0};
  std::chrono::hours copy_max_age{0};
  PruneLimits cache_limits;
  // Once the cache directory has been prepared.
  std::unique_ptr<CacheStore> store;
  // Keyed by remote_of; an entry appears as undecided on first lookup and is settled by the first
  // answer that has a source.
  std::unordered_map<std::string, RemoteSource> remotes;
  // Targets whose odd answer was logged already.
  std::unordered_set<std::string> noted;
  // Requests that came while the cache directory was being prepared.
  std::vector<std::shared_ptr<Pending>> waiting;
};

std::shared_ptr<Shared> prepare(HandlerSettings settings) {
  auto shared = std::make_shared<Shared>();
  shared->options.allow_list = std::move(settings.allow_list);
  shared->options.max_body_bytes = settings.max_body_bytes;
  // The budget is never smaller than one body of the largest allowed size, otherwise such a body
  // could wait for room that can never exist.
  shared->options.budget = ByteBudget::create(std::max(settings.bodies_budget_bytes, settings.max_body_bytes));
  shared->copy_deadline = settings.copy_deadline;
  shared->copy_max_age = settings.copy_max_age;
  shared->cache_limits = settings.cache_limits;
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

// A remote is the folder its files are served from.
std::string remote_of(const url::Url& target) {
  const std::string base = loggable(target);
  // Keeps everything up to the last slash: a target ending in /shell/main.js belongs to the remote
  // ending in /shell/, together with its neighbours there.
  return base.substr(0, base.rfind('/') + 1);
}

// The state of one admitted request, kept alive by the shared pointers that the pool task, the
// timer and the network callbacks hold.
struct Pending {
  // The key and remote are built from this->target because the parameter has been moved from by
  // then; target must therefore stay declared before them.
  Pending(std::shared_ptr<Shared> shared, url::Url target, platform::SchemeRequest request)
      : shared(std::move(shared)),
        target(std::move(target)),
        request(std::move(request)),
        key(cache_key(this->target.href())),
        remote(remote_of(this->target)) {}

  std::shared_ptr<Shared> shared;
  url::Url target;
  platform::SchemeRequest request;
  std::string key;
  std::string remote;
  std::optional<CachedEntry> copy;
  bool answered = false;
  bool headers_in = false;
  // The GLib source id of the running timer, or 0 when there is none.
  guint deadline = 0;
  platform::NetworkBurst burst;
};

RemoteSource& source_of(Pending& pending) { return pending.shared->remotes[pending.remote]; }

// Sets the flag that the timer and on_network check before they answer.
void respond(const std::shared_ptr<Pending>& pending, ProxyResponse response) {
  pending->answered = true;
  pending->request.respond(to_scheme_response(std::move(response)));
}

void stop_deadline(Pending& pending) {
  // The id must be live here, which is why the timer callback zeroes it when it fires.
  if (pending.deadline != 0) g_source_remove(pending.deadline);
  pending.deadline = 0;
}

std::optional<int64_t> copy_age_ms(const Pending& pending) {
  if (!pending.copy || !pending.copy->meta.validated_ms) return std::nullopt;
  // A clock set back would give a negative age; it counts as zero. A copy without a validation
  // time has no age and so never gets a deadline.
  return std::max<int64_t>(now_ms() - *pending.copy->meta.validated_ms, 0);
}

std::string age_text(const Pending& pending) {
  const auto age = copy_age_ms(pending);
  return age ? std::to_string(*age / 1000) + " s" : "desconhecida";
}

// Answers the copy in place of a network answer still on its way; the
// download goes on and refreshes it.
void answer_with_copy(const std::shared_ptr<Pending>& pending, const char* why) {
  std::fprintf(stderr, "mfeproxy: %s; %s respondido da copia em disco (idade %s)\n", why,
               loggable(pending->target).c_str(), age_text(*pending).c_str());
  // Hands over a duplicate, since the request still needs the copy's validators and on_network
  // resolves the outcome against it.
  respond(pending, answer_from_copy(*pending->copy, CacheSource::disk_fallback));
}

// Sets the timer only when a copy of known and acceptable age exists and the remote is not already
// served by the network; otherwise the request simply waits.
void arm_deadline(const std::shared_ptr<Pending>& pending) {
  const auto ms = pending->shared->copy_deadline.count();
  const auto age = copy_age_ms(*pending);
  const auto max_age = std::chrono::duration_cast<std::chrono::milliseconds>(pending->shared->copy_max_age).count();
  if (ms <= 0 || !age || *age > max_age || source_of(*pending) == RemoteSource::network) return;
  pending->deadline = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(ms),
      [](gpointer data) -> gboolean {
        const auto& held = *static_cast<std::shared_ptr<Pending>*>(data);
        held->deadline = 0;
        // Checked again on firing, since another file of the same remote may have been answered by
        // the network in the meantime; mixing in a copy would then break the one-source rule.
        if (!held->answered && !held->headers_in && source_of(*held) != RemoteSource::network) {
          source_of(*held) = RemoteSource::copies;
          answer_with_copy(held, "rede lenta");
        }
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Pending>(pending),
      [](gpointer data) { delete static_cast<std::shared_ptr<Pending>*>(data); });
}

// Runs for every finished exchange, even when a copy has already answered, so that the disk entry
// is still refreshed.
void on_network(const std::shared_ptr<Pending>& pending, platform::Result<NetworkAnswer> network) {
  pending->shared->owner.check("the mfeproxy handler");
  stop_deadline(*pending);
  // Taken out before the answer is moved away, so the budget's bytes can follow the body into the
  // response.
  std::shared_ptr<const void> lease = network ? network.value().lease : nullptr;
  auto resolution = resolve_with_copy(std::move(network), std::move(pending->copy), pending->target, now_ms());
  pending->copy.reset();
  Shared& shared = *pending->shared;
  if (resolution.note && shared.noted.insert(pending->key).second) {
    std::fprintf(stderr, "%s\n", resolution.note->c_str());
  }
  if (resolution.update == CopyUpdate::whole) {
    // Must come before respond, which moves the body out of the resolution.
    shared.store->store(pending->key, pending->target.href(), resolution.meta, resolution.response.body);
  } else if (resolution.update == CopyUpdate::meta_only) {
    shared.store->refresh_meta(pending->key, resolution.meta);
  }
  if (pending->answered) return;
  // Error answers have no source and leave the remote undecided; a choice already made is not
  // overwritten.
  if (resolution.source) {
    RemoteSource& source = source_of(*pending);
    if (source == RemoteSource::undecided) {
      source = *resolution.source == CacheSource::disk_fallback ? RemoteSource::copies : RemoteSource::network;
    }
  }
  resolution.response.hold = std::move(lease);
  respond(pending, std::move(resolution.response));
}

void fetch(const std::shared_ptr<Pending>& pending) {
  if (pending->shared->authorities_error) {
    return respond(pending, error_response(502, "mfeproxy: fetch falhou: " + *pending->shared->authorities_error));
  }
  Validators validators;
  // Makes the request conditional, so an unchanged file can come back as a 304 without its body.
  if (pending->copy) validators = {pending->copy->meta.etag, pending->copy->meta.last_modified};
  // Armed first: an exchange may end before fetch_network_async returns.
  arm_deadline(pending);
  fetch_network_async(
      pending->target, pending->shared->options,
      [pending](platform::Result<NetworkAnswer> network) { on_network(pending, std::move(network)); },
      [pending] {
        // Arrived headers prove the server is answering, so the copy no longer steps in however
        // long the body takes.
        pending->headers_in = true;
        stop_deadline(*pending);
      },
      std::move(validators));
}

// With the copy (if any) in hand: a fresh copy answers without a request; a
// remote this start takes from copies answers with its copy at once and
// refreshes it behind; anything else asks the network.
void with_copy(const std::shared_ptr<Pending>& pending) {
  if (const auto& copy = pending->copy; copy && copy->meta.status >= 200 && copy->meta.status <= 299) {
    if (copy->meta.fresh_until_ms && *copy->meta.fresh_until_ms > now_ms()) {
      // The copy can be moved here because no request follows that would need it.
      return respond(pending, answer_from_copy(std::move(*pending->copy), CacheSource::fresh));
    }
    if (source_of(*pending) == RemoteSource::copies)
      answer_with_copy(pending, "remote servido de copias nesta partida");
  }
  fetch(pending);
}

void start(const std::shared_ptr<Pending>& pending) {
  CacheStore& store = *pending->shared->store;
  // Marked before anything reads the entry, so that pruning finds the key among those in use.
  store.keys_in_use().add(pending->key);
  // A key with no copy on disk skips the trip through the blocking pool.
  if (!store.may_have_copy(pending->key)) return fetch(pending);
  platform::spawn_blocking([pending, dir = store.dir()]() -> platform::MainContinuation {
    auto copy =
        std::make_shared<std::optional<CachedEntry>>(read_disk_cache_for(dir, pending->key, pending->target.href()));
    if (*copy) touch_entry(dir, pending->key);
    return [pending, copy] {
      pending->copy = std::move(*copy);
      with_copy(pending);
    };
  });
}

}  // namespace

platform::SchemeHandler make_handler(HandlerSettings settings) {
  auto shared = prepare(std::move(settings));
  return [shared](platform::App& app, platform::SchemeRequest request) {
    shared->owner.check("the mfeproxy handler");
    auto checked = validate_request(request.uri(), shared->options.allow_list);
    if (auto* rejection = std::get_if<ProxyResponse>(&checked)) {
      request.respond(to_scheme_response(std::move(*rejection)));
      return;
    }
    auto pending = std::make_shared<Pending>(shared, std::get<url::Url>(std::move(checked)), std::move(request));
    if (shared->store) return start(pending);
    shared->waiting.push_back(pending);
    // The first waiting request starts the preparation; later ones only join the list.
    if (shared->waiting.size() > 1) return;
    auto app_cache_dir = std::make_shared<platform::Result<std::filesystem::path>>(app.paths().app_cache_dir());
    platform::spawn_blocking([shared, app_cache_dir]() -> platform::MainContinuation {
      auto dir = std::make_shared<platform::Result<std::filesystem::path>>(mfe_assets_dir(*app_cache_dir));
      auto keys = std::make_shared<std::unordered_set<std::string>>();
      if (dir->ok()) {
        // Off the main thread, however large the cache: unfinished writes
        // of an earlier run are settled before anything reads the cache.
        remove_stale_temporaries(dir->value());
        *keys = CacheStore::keys_on_disk(dir->value());
      }
      return [shared, dir, keys] {
        // Emptying the list also allows a retry: after a failed preparation the next request is
        // again the first one waiting and starts a new attempt.
        auto waiting = std::exchange(shared->waiting, {});
        if (!dir->ok()) {
          for (const auto& pending : waiting) respond(pending, error_response(502, dir->error()));
          return;
        }
        shared->store =
            std::make_unique<CacheStore>(dir->value(), std::move(*keys), shared->options.budget, shared->cache_limits);
        for (const auto& pending : waiting) start(pending);
        // After the first requests marked their entries in use.
        shared->store->prune();
      };
    });
  };
}

}  // namespace mfe_proxy
