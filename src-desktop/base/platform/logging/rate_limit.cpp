#include "platform/logging/rate_limit.hpp"

#include <algorithm>
#include <utility>

namespace platform::logging {

SourceRateLimit::Verdict SourceRateLimit::admit(const std::string& source, Clock::time_point now) {
  auto it = buckets_.find(source);
  if (it == buckets_.end()) {
    const std::string& key = buckets_.size() < sources_ ? source : std::string("(other)");
    it = buckets_.try_emplace(key, Bucket{burst_, now}).first;
  }
  Bucket& bucket = it->second;
  const std::chrono::duration<double> elapsed = now - bucket.refilled;
  bucket.tokens = std::min(burst_, bucket.tokens + elapsed.count() * per_second_);
  bucket.refilled = now;
  if (bucket.tokens < 1.0) {
    ++bucket.dropped;
    return {false, 0};
  }
  bucket.tokens -= 1.0;
  return {true, std::exchange(bucket.dropped, 0)};
}

}  // namespace platform::logging
