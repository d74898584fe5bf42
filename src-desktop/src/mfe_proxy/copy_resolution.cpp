/*
 * Decides what to answer from a network result and an optional disk copy, and what the caller
 * should then do with that copy. Nothing is written here: the Resolution carries the response, its
 * source, the kind of cache update and the record to store. The cases are tried in order: network
 * failure, refusal, 304, other statuses outside 2xx, a 2xx of the wrong kind, and last a usable
 * 2xx, the one case that replaces the whole copy.
 */
#include "mfe_proxy/copy_resolution.hpp"

#include "mfe_proxy/answer_kind.hpp"

namespace mfe_proxy {

// Leaves `url` empty for the caller to fill in, since the answer alone does not give the target
// here.
CacheMeta meta_of(const NetworkAnswer& answer, int64_t now_ms) {
  CacheMeta meta{static_cast<uint16_t>(answer.status), answer.content_type};
  meta.etag = answer.etag;
  meta.last_modified = answer.last_modified;
  meta.fresh_until_ms = answer.fresh_until_ms;
  meta.validated_ms = now_ms;
  return meta;
}

ProxyResponse answer_from_copy(CachedEntry copy, CacheSource source) {
  auto response = proxied_response(copy.meta.status, std::move(copy.meta.content_type), std::move(copy.body), source);
  // The status and content type come from disk, so building the response can fail even though the
  // entry was read.
  if (!response) return error_response(502, "mfeproxy: copia em disco invalida: " + response.error());
  return std::move(response).value();
}

std::string loggable(const url::Url& target) {
  const std::string& href = target.href();
  // Cuts at the first "?" or "#", keeping query values out of the logs: "/a.js?v=1#x" is logged as
  // "/a.js". With neither, find_first_of gives npos and the whole text stays.
  return href.substr(0, href.find_first_of("?#"));
}

Resolution resolve_with_copy(platform::Result<NetworkAnswer> network, std::optional<CachedEntry> copy,
                             const url::Url& target, int64_t now_ms) {
  if (!network) {
    if (copy) return {answer_from_copy(std::move(*copy), CacheSource::disk_fallback), CacheSource::disk_fallback};
    return {error_response(502, network.error())};
  }
  NetworkAnswer answer = std::move(network).value();
  if (answer.refused) return {error_response(502, std::move(answer.body))};

  if (answer.status == 304) {
    if (!copy) return {error_response(502, "mfeproxy: 304 sem copia em disco para " + loggable(target))};
    // Copied before `copy` is moved into the response below.
    CacheMeta refreshed = copy->meta;
    // A validator missing from the 304 keeps its stored value, but the freshness time below is
    // replaced even by nothing, so an old promise is not carried over.
    if (answer.etag) refreshed.etag = answer.etag;
    if (answer.last_modified) refreshed.last_modified = answer.last_modified;
    refreshed.fresh_until_ms = answer.fresh_until_ms;
    refreshed.validated_ms = now_ms;
    refreshed.url = target.href();
    return {answer_from_copy(std::move(*copy), CacheSource::revalidated), CacheSource::revalidated,
            CopyUpdate::meta_only, refreshed};
  }

  // A 404 or 500 is passed on even when a copy exists, and the copy is left alone.
  if (answer.status < 200 || answer.status > 299) {
    auto response =
        proxied_response(answer.status, std::move(answer.content_type), std::move(answer.body), CacheSource::network);
    if (!response) return {error_response(502, "mfeproxy: falha ao montar resposta")};
    return {std::move(response).value(), CacheSource::network};
  }

  const ExpectedKind kind =
      expected_kind(target.path(), copy ? std::optional<std::string>(copy->meta.content_type) : std::nullopt);
  // A 2xx of the wrong type must not overwrite a good copy, so the copy is served if there is one
  // and a 502 otherwise.
  if (!is_of_kind(answer.content_type, kind)) {
    std::string note = "mfeproxy: resposta " + std::to_string(answer.status) + " (" + answer.content_type + ") nao e " +
                       std::string(kind_name(kind)) + " para " + loggable(target);
    if (copy) {
      return {answer_from_copy(std::move(*copy), CacheSource::disk_fallback),
              CacheSource::disk_fallback,
              CopyUpdate::none,
              {},
              note + "; copia em disco mantida"};
    }
    return {error_response(502, note), std::nullopt, CopyUpdate::none, {}, note};
  }

  // Built before the next call moves the content type out of `answer`.
  CacheMeta meta = meta_of(answer, now_ms);
  meta.url = target.href();
  auto response =
      proxied_response(answer.status, std::move(answer.content_type), std::move(answer.body), CacheSource::network);
  if (!response) return {error_response(502, "mfeproxy: falha ao montar resposta")};
  return {std::move(response).value(), CacheSource::network, CopyUpdate::whole, std::move(meta)};
}

}  // namespace mfe_proxy
