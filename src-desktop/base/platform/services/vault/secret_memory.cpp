#include "platform/services/vault/secret_memory.hpp"

#include <sodium.h>

namespace platform::vault {

void wipe(void* data, std::size_t size) noexcept {
  if (data != nullptr && size > 0) sodium_memzero(data, size);
}

void KeyBuffer::Release::operator()(std::uint8_t* bytes) const noexcept {
  // sodium_free wipes the region before unmapping it.
  sodium_free(bytes);
}

Result<KeyBuffer> KeyBuffer::allocate(std::size_t size) {
  if (auto ready = ensure_sodium(); !ready) return Error{ready.error()};
  auto* bytes = static_cast<std::uint8_t*>(sodium_malloc(size));
  if (bytes == nullptr) return make_error("cannot allocate protected memory for the vault key");
  return KeyBuffer(bytes, size);
}

Result<void> ensure_sodium() {
  // sodium_init is idempotent and thread-safe; it returns 1 when already done.
  if (sodium_init() < 0) return make_error("libsodium could not be initialised");
  return {};
}

}  // namespace platform::vault
