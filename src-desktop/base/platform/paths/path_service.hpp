#pragma once

#include <filesystem>
#include <string>

#include "platform/core/result.hpp"

namespace platform {

// Per-user directories of the application, each the platform's base directory
// joined with the application identifier. The base directories follow the
// XDG_* environment variables.
class PathService {
 public:
  PathService(std::string identifier, std::filesystem::path resource_dir);

  Result<std::filesystem::path> app_data_dir() const;
  Result<std::filesystem::path> app_local_data_dir() const;
  Result<std::filesystem::path> app_cache_dir() const;
  Result<std::filesystem::path> app_config_dir() const;
  // Where the installed product keeps its resource files.
  Result<std::filesystem::path> resource_dir() const;

  const std::string& identifier() const { return identifier_; }

  // The directory of the running executable, the default resource directory.
  static std::filesystem::path executable_dir();

 private:
  Result<std::filesystem::path> join_identifier(const char* base, const char* what) const;

  std::string identifier_;
  std::filesystem::path resource_dir_;
};

}  // namespace platform
