/*
 * Holds received links in a time-ordered queue guarded by one mutex, where a take first drops
 * expired entries and then looks for the exact text.
 */
#include "platform/services/pairing/received_links.hpp"

#include <algorithm>

namespace platform::pairing {

void ReceivedLinks::remember(const std::string& url) {
  std::lock_guard lock(mutex_);
  links_.push_back({url, clock_()});
  while (links_.size() > kMaxLinks) links_.pop_front();
}

bool ReceivedLinks::take(const std::string& url) {
  std::lock_guard lock(mutex_);
  const auto now = clock_();
  std::erase_if(links_, [&](const Received& link) { return now - link.at > kLifetime; });
  const auto found = std::find_if(links_.begin(), links_.end(), [&](const Received& link) { return link.url == url; });
  if (found == links_.end()) return false;
  // Erases one entry, so a link remembered twice can be taken twice.
  links_.erase(found);
  return true;
}

}  // namespace platform::pairing
