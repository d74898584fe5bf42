#pragma once

namespace platform {

// A request that waits on the network holds one of these. When the last one
// ends and none starts for a moment, the heap's free pages go back to the
// system: a burst of connections (hung ones above all) leaves hundreds of
// megabytes freed but kept by malloc, between blocks still in use where its
// own trimming never reaches. Every burst lives on the thread of the first
// (the main thread).
class NetworkBurst {
 public:
  NetworkBurst();
  ~NetworkBurst();
  NetworkBurst(const NetworkBurst&) = delete;
  NetworkBurst& operator=(const NetworkBurst&) = delete;
};

}  // namespace platform
