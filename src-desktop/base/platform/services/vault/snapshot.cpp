/*
 * Turns a snapshot into one flat byte string and back. Writer and Reader mirror each other, so a
 * change to the field order in encode_snapshot() must be matched in decode_snapshot() and
 * encoded_size(). The maps are sorted, so equal snapshots encode to equal bytes.
 */
#include "platform/services/vault/snapshot.hpp"

namespace platform::vault {
namespace {

class Writer {
 public:
  explicit Writer(std::size_t size) { out_.reserve(size); }
  void count(std::size_t value) {
    // Lowest byte first: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }
  template <typename Bytes>
  void bytes(const Bytes& value) {
    count(value.size());
    out_.insert(out_.end(), value.begin(), value.end());
  }
  SecretBytes take() { return std::move(out_); }

 private:
  SecretBytes out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}

  bool count(std::uint32_t& value) {
    if (in_.size() < 4) return false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in_[i]) << (8 * i);
    in_ = in_.subspan(4);
    return true;
  }
  template <typename Bytes>
  bool bytes(Bytes& value) {
    std::uint32_t size = 0;
    // The length is checked against the remaining input before anything is copied, so an oversized
    // length fails without a large allocation.
    if (!count(size) || in_.size() < size) return false;
    value.assign(in_.begin(), in_.begin() + size);
    in_ = in_.subspan(size);
    return true;
  }
  bool at_end() const { return in_.empty(); }

 private:
  std::span<const std::uint8_t> in_;
};

// Four bytes hold the client count, and each client and each record adds two 4-byte counts. One
// client "ab" with key "k" and a 3-byte value takes 4 + 10 + 12 = 26 bytes.
std::size_t encoded_size(const Snapshot& snapshot) {
  std::size_t size = 4;
  for (const auto& [name, records] : snapshot) {
    size += 8 + name.size();
    for (const auto& [key, value] : records) size += 8 + key.size() + value.size();
  }
  return size;
}

}  // namespace

SecretBytes encode_snapshot(const Snapshot& snapshot) {
  // Sized up front: one allocation instead of repeated growth and wiping.
  Writer out(encoded_size(snapshot));
  out.count(snapshot.size());
  for (const auto& [name, records] : snapshot) {
    out.bytes(name);
    out.count(records.size());
    for (const auto& [key, value] : records) {
      out.bytes(key);
      out.bytes(value);
    }
  }
  return out.take();
}

Result<Snapshot> decode_snapshot(std::span<const std::uint8_t> bytes) {
  const Error malformed = make_error("vault contents are malformed");
  Reader in(bytes);
  Snapshot snapshot;
  std::uint32_t clients = 0;
  if (!in.count(clients)) return malformed;
  // The count is not used to reserve memory; one that is too large fails when the input runs out.
  for (std::uint32_t c = 0; c < clients; ++c) {
    std::string name;
    std::uint32_t entries = 0;
    if (!in.bytes(name) || !in.count(entries)) return malformed;
    auto [client, added] = snapshot.try_emplace(std::move(name));
    // A repeated client name is rejected rather than merged, as is a repeated key below.
    if (!added) return malformed;
    for (std::uint32_t e = 0; e < entries; ++e) {
      std::string key;
      SecretBytes value;
      if (!in.bytes(key) || !in.bytes(value)) return malformed;
      if (!client->second.try_emplace(std::move(key), std::move(value)).second) return malformed;
    }
  }
  // Leftover bytes mean the counts do not describe the whole input.
  if (!in.at_end()) return malformed;
  return snapshot;
}

}  // namespace platform::vault
