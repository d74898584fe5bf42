/*
 * Converts between a plain snapshot and the bytes of a vault file. On opening, read_header
 * supplies the key-derivation parameters, the caller derives the key, and unseal decrypts with it.
 * On saving, seal writes a header, a random nonce and the ciphertext with its tag. The header is
 * authenticated along with the contents but not encrypted, since it is needed before the key
 * exists.
 */
#include "platform/services/vault/vault_file.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/services/vault/key_derivation.hpp"

namespace platform::vault {
namespace {

constexpr std::string_view kMagic = "BRKVAULT";
constexpr std::uint8_t kFormatVersion = 1;
constexpr std::uint8_t kArgon2id = 1;
constexpr std::size_t kHeaderSize = 24;
constexpr std::size_t kNonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// 24 + 24 + 16 = 64 bytes, the size of a file that seals an empty snapshot.
constexpr std::size_t kMinimumFileSize = kHeaderSize + kNonceSize + kTagSize;

// Bounds for parameters read from a file: a crafted header must not make the
// open allocate gigabytes or spin for minutes.
constexpr KdfParams kLowest{.iterations = 1, .memory_kib = 8 * 1024, .parallelism = 1};
// Both limits are inclusive, and the memory ceiling is 1 GiB. seal does not check its parameters,
// so a vault created outside this range could not be opened again.
constexpr KdfParams kHighest{.iterations = 16, .memory_kib = 1024 * 1024, .parallelism = 8};

// The cipher calls take the key as a bare pointer, so a size mismatch would go unnoticed at run
// time.
static_assert(kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

// Writes byte by byte, so the result does not depend on the host's byte order: 8192 (0x2000)
// becomes 00 20 00 00.
void put_u32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get_u32(const std::uint8_t* in) {
  std::uint32_t value = 0;
  // The cast comes before the shift because a byte of 0x80 or more, promoted to int, would not fit
  // when shifted by 24.
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
  return value;
}

std::array<std::uint8_t, kHeaderSize> encode_header(const KdfParams& params) {
  // Zero-initialised so that the reserved bytes 10 and 11 are zero, as read_header requires.
  std::array<std::uint8_t, kHeaderSize> header{};
  std::copy(kMagic.begin(), kMagic.end(), header.begin());
  header[8] = kFormatVersion;
  header[9] = kArgon2id;
  put_u32(&header[12], params.iterations);
  put_u32(&header[16], params.memory_kib);
  put_u32(&header[20], params.parallelism);
  return header;
}

bool within(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

}  // namespace

Result<KdfParams> read_header(std::span<const std::uint8_t> file) {
  // Must come first: it keeps every fixed offset read below, up to byte 23, inside the file.
  if (file.size() < kMinimumFileSize) return make_error("vault file is truncated");
  if (!std::equal(kMagic.begin(), kMagic.end(), file.begin())) return make_error("not a vault file");
  if (file[8] != kFormatVersion) return make_error("unsupported vault format version " + std::to_string(file[8]));
  if (file[9] != kArgon2id || file[10] != 0 || file[11] != 0) return make_error("unsupported vault key derivation");
  const KdfParams params{
      .iterations = get_u32(&file[12]), .memory_kib = get_u32(&file[16]), .parallelism = get_u32(&file[20])};
  if (!within(params.iterations, kLowest.iterations, kHighest.iterations) ||
      !within(params.memory_kib, kLowest.memory_kib, kHighest.memory_kib) ||
      !within(params.parallelism, kLowest.parallelism, kHighest.parallelism)) {
    return make_error("vault key-derivation parameters out of range");
  }
  return params;
}

std::vector<std::uint8_t> seal(const KeyBuffer& key, const KdfParams& params, std::span<const std::uint8_t> snapshot) {
  const auto header = encode_header(params);
  std::vector<std::uint8_t> file(kHeaderSize + kNonceSize + snapshot.size() + kTagSize);
  std::copy(header.begin(), header.end(), file.begin());
  std::uint8_t* nonce = file.data() + kHeaderSize;
  // A nonce must not repeat under one key, and the key stays the same across saves. At 24 bytes a
  // random value is long enough to make a repeat negligible.
  randombytes_buf(nonce, kNonceSize);
  unsigned long long sealed_size = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceSize, &sealed_size, snapshot.data(), snapshot.size(),
                                             header.data(), header.size(), nullptr, nonce, key.data());
  file.resize(kHeaderSize + kNonceSize + sealed_size);
  return file;
}

Result<SecretBytes> unseal(const KeyBuffer& key, std::span<const std::uint8_t> file) {
  if (file.size() < kMinimumFileSize) return make_error("vault file is truncated");
  const std::uint8_t* nonce = file.data() + kHeaderSize;
  const std::span<const std::uint8_t> sealed = file.subspan(kHeaderSize + kNonceSize);
  // The size check above guarantees at least 16 bytes here, so the subtraction cannot wrap.
  SecretBytes snapshot(sealed.size() - kTagSize);
  unsigned long long snapshot_size = 0;
  // The file's own first 24 bytes are the associated data, so a changed header fails here just
  // like changed ciphertext.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(snapshot.data(), &snapshot_size, nullptr, sealed.data(), sealed.size(),
                                                 file.data(), kHeaderSize, nonce, key.data()) != 0) {
    return make_error("vault cannot be decrypted: wrong password or salt, or the file is damaged");
  }
  snapshot.resize(snapshot_size);
  return snapshot;
}

}  // namespace platform::vault
