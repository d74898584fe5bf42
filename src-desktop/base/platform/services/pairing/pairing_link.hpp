#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/result.hpp"

namespace platform::pairing {

// What a pairing link ("<scheme>://pair?qr=<Base64 JSON>") asks for: the
// pairing service's route and the payload posted to it.
struct PairingLink {
  std::string endpoint;
  nlohmann::json payload;
};

// Reads the link the way the pairing screen does: the `qr` parameter is
// standard Base64 (a `+` that arrived as a space is put back) of a JSON object
// whose `pairEndpoint` is the route and whose other members are the payload.
Result<PairingLink> read_pairing_link(const std::string& url);

}  // namespace platform::pairing
