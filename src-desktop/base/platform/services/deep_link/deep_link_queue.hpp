#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// Deep links waiting for the page. The start link of the process and the links
// forwarded by later starts stay here until the page takes them, so a page
// that is still loading, or that has no listener mounted, gets them when it
// asks; and once taken, a link is never handed over again (a reload must not
// submit a one-time pairing link twice).
class DeepLinkQueue {
 public:
  explicit DeepLinkQueue(std::vector<std::string> start_urls) : pending_(std::move(start_urls)) {}

  void push(const std::vector<std::string>& urls) { pending_.insert(pending_.end(), urls.begin(), urls.end()); }

  // Everything not yet handed over, oldest first; the queue is empty afterwards.
  std::vector<std::string> take() { return std::exchange(pending_, {}); }

 private:
  std::vector<std::string> pending_;
};

}  // namespace platform
