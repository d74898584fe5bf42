#pragma once

#include <filesystem>
#include <memory>

#include "platform/core/result.hpp"

using SoupMessage = struct _SoupMessage;

namespace platform {

// Certificate authorities trusted in addition to the system store (development
// builds). Verification is never switched off: a certificate the system refuses
// is accepted only when it chains to one of these and matches the host.
class ExtraAuthorities {
 public:
  static Result<std::shared_ptr<const ExtraAuthorities>> load(const std::filesystem::path& pem_file);
  ~ExtraAuthorities();
  ExtraAuthorities(const ExtraAuthorities&) = delete;
  ExtraAuthorities& operator=(const ExtraAuthorities&) = delete;

  // Lets `message` accept certificates of these authorities. The object must
  // outlive the message's request.
  void attach(SoupMessage* message) const;

 private:
  struct Impl;
  explicit ExtraAuthorities(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
