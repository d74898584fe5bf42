#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mfe_proxy::detail {

// Owns a POSIX file descriptor.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd();

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The text of the current errno.
std::string errno_text();

// Writes every byte, retrying short writes; false with errno set on failure.
bool write_all(int fd, std::string_view bytes);

// Reads an open file to its end.
std::optional<std::string> read_all(int fd);

// Reads a whole file; nothing when it cannot be opened or read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace mfe_proxy::detail
