#pragma once

#include <optional>
#include <string>

#include "platform/services/vault/vault.hpp"

// The two snapshots the kill helper alternates between. Each holds several
// records that all carry the same version letter, and one large value so that
// a save spends long enough on disk to be interrupted.
namespace kill_test {

inline constexpr const char* kVaultName = "kill.vault";
inline constexpr const char* kPassword = "senha-kill";
inline constexpr const char* kClient = "kill-client";
inline constexpr platform::vault::KdfParams kKdf{.iterations = 1, .memory_kib = 8 * 1024, .parallelism = 1};
inline constexpr int kRecords = 8;
inline constexpr std::size_t kLargeSize = 128 * 1024;

inline std::string key(int index) { return "record-" + std::to_string(index); }

inline std::string value(int index, char version) {
  const std::size_t size = index == 0 ? kLargeSize : 16 + static_cast<std::size_t>(index);
  return std::string(size, version);
}

inline void fill(platform::vault::VaultClient& client, char version) {
  for (int i = 0; i < kRecords; ++i) {
    const std::string text = value(i, version);
    client.insert(key(i), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  }
}

// The version letter when every record matches one snapshot exactly.
inline std::optional<char> version_of(const platform::vault::VaultClient& client) {
  std::optional<char> seen;
  for (int i = 0; i < kRecords; ++i) {
    const auto stored = client.get(key(i));
    if (!stored || stored->empty()) return std::nullopt;
    const char version = static_cast<char>(stored->front());
    if (seen && *seen != version) return std::nullopt;
    if (std::string(stored->begin(), stored->end()) != value(i, version)) return std::nullopt;
    seen = version;
  }
  return seen;
}

}  // namespace kill_test
