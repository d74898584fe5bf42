#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using SoupSession = struct _SoupSession;
using SoupMessage = struct _SoupMessage;
using GCancellable = struct _GCancellable;

namespace platform::fetch {

// How much of an answer the bridge takes, and for how long.
struct AnswerLimits {
  std::size_t max_body_bytes;
  // The total time an answer may take is `base` plus its length read at
  // `slowest_bytes_per_second`: a large answer on a slow line still arrives, a
  // server that trickles bytes to hold the request does not hold it for ever.
  std::chrono::milliseconds base;
  std::size_t slowest_bytes_per_second;
};

// The deadline for an answer of `expected_bytes` (its Content-Length, or the
// bytes read so far when larger or unknown), counted from the request's start.
std::chrono::milliseconds answer_deadline(const AnswerLimits& limits, std::uint64_t expected_bytes);

struct AnswerOutcome {
  enum class Kind { complete, too_large, deadline, cancelled, failed } kind;
  // For `complete`, the whole body; otherwise empty.
  std::vector<std::uint8_t> body;
  // Why it ended, for every other kind.
  std::string error;
};

// Sends `message` on `session` and reads its answer within `limits`, on the
// thread-default main context: an announced Content-Length past the limit is
// refused before any of the body is read, a body that grows past it is
// dropped as soon as it does. `done` runs once, on that context. Cancelling
// `cancellable` ends the exchange as `cancelled`.
void read_answer(SoupSession* session, SoupMessage* message, GCancellable* cancellable, const AnswerLimits& limits,
                 std::function<void(AnswerOutcome)> done);

}  // namespace platform::fetch
