#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/result.hpp"
#include "url/url.hpp"

namespace mfe_proxy {

struct FetchOptions {
  // A PEM file of extra certificate authorities (development builds). The
  // system trust still applies; a server is accepted when either verifies it.
  std::optional<std::filesystem::path> extra_ca_file;
};

struct NetworkAnswer {
  int status = 0;
  std::string content_type;  // already passed through content_type_or_default
  std::string body;
};

// One GET of `target` over a new HTTP session with default settings, blocking;
// meant for a worker thread. Fails with "mfeproxy: fetch falhou: <error>" when
// nothing was received and "mfeproxy: leitura do body falhou: <error>" when the
// body could not be read.
platform::Result<NetworkAnswer> fetch_network(const url::Url& target, const FetchOptions& options);

}  // namespace mfe_proxy
