#pragma once

#include <cstdint>

namespace platform::vault {

// Argon2id cost parameters, stored in each vault file's header so that a file
// keeps opening after the defaults change.
struct KdfParams {
  std::uint32_t iterations = 0;
  std::uint32_t memory_kib = 0;
  std::uint32_t parallelism = 0;

  bool operator==(const KdfParams&) const = default;
};

// 32 MiB, two passes, one lane: about 130 ms on a two-core terminal, most of
// it spent faulting in the memory. Larger settings push an open past 150 ms.
inline constexpr KdfParams kDefaultKdfParams{.iterations = 2, .memory_kib = 32 * 1024, .parallelism = 1};

}  // namespace platform::vault
