#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/result.hpp"

namespace platform::vault {

// Overwrites memory so that the compiler cannot elide the write.
void wipe(void* data, std::size_t size) noexcept;

// Allocator whose memory is wiped before it is returned to the heap.
template <typename T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>& /*other*/) noexcept {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t count) { return std::allocator<T>{}.allocate(count); }
  void deallocate(T* data, std::size_t count) noexcept {
    wipe(data, count * sizeof(T));
    std::allocator<T>{}.deallocate(data, count);
  }

  template <typename U>
  bool operator==(const WipingAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};

// Bytes that may hold secrets (stored values, decrypted snapshots).
using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// Fixed-size key material in guarded memory (sodium_malloc); wiped and
// released when the owner goes away.
class KeyBuffer {
 public:
  static Result<KeyBuffer> allocate(std::size_t size);

  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Release {
    void operator()(std::uint8_t* bytes) const noexcept;
  };

  KeyBuffer(std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

  std::unique_ptr<std::uint8_t, Release> bytes_;
  std::size_t size_ = 0;
};

// Initialises libsodium once per process; safe to call from any thread.
Result<void> ensure_sodium();

}  // namespace platform::vault
