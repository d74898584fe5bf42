#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace platform::logging {

// Lines per source: a burst of `burst` lines, then `per_second` lines a
// second. A source that floods loses lines, never the other sources' lines;
// the count of lost lines is reported with its next line that passes. At most
// `sources` sources are told apart; the rest share one budget.
class SourceRateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  struct Verdict {
    bool pass = false;
    std::size_t dropped_before = 0;  // lines of this source dropped since its last line that passed
  };

  SourceRateLimit(double burst, double per_second, std::size_t sources)
      : burst_(burst), per_second_(per_second), sources_(sources) {}

  Verdict admit(const std::string& source, Clock::time_point now);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point refilled;
    std::size_t dropped = 0;
  };
  double burst_;
  double per_second_;
  std::size_t sources_;
  std::map<std::string, Bucket, std::less<>> buckets_;
};

}  // namespace platform::logging
