#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "platform/core/result.hpp"
#include "platform/services/vault/secret_memory.hpp"

namespace platform::vault {

// Key → value of one client.
using Records = std::map<std::string, SecretBytes, std::less<>>;
// Client name → its records: everything a vault file holds.
using Snapshot = std::map<std::string, Records, std::less<>>;

// Plain-text form that gets encrypted: counts and lengths as 32-bit
// little-endian integers, each string or value preceded by its length.
//   u32 clients; per client: name, u32 records; per record: key, value
SecretBytes encode_snapshot(const Snapshot& snapshot);
Result<Snapshot> decode_snapshot(std::span<const std::uint8_t> bytes);

}  // namespace platform::vault
