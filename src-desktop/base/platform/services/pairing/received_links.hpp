#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace platform::pairing {

// Pairing links the host itself received (the start link, links forwarded by
// a later start). Each one may authorise one re-pairing of a paired terminal,
// for a short time: the page can read a link, but it can never add one.
class ReceivedLinks {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Long enough for the operator to answer the question about replacing the
  // pairing; short enough that a link left lying around expires.
  static constexpr std::chrono::minutes kLifetime{10};
  static constexpr std::size_t kMaxLinks = 8;

  explicit ReceivedLinks(Clock clock = std::chrono::steady_clock::now) : clock_(std::move(clock)) {}

  // Remembers `url`; past kMaxLinks the oldest is forgotten.
  void remember(const std::string& url);
  // Whether `url` was received and has neither expired nor been taken; taking it uses it up.
  bool take(const std::string& url);

 private:
  struct Received {
    std::string url;
    std::chrono::steady_clock::time_point at;
  };
  Clock clock_;
  std::mutex mutex_;
  std::deque<Received> links_;
};

}  // namespace platform::pairing
