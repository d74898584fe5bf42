#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/core/result.hpp"

namespace platform {

// The page's listeners for application events ("focus", ...). Each event has
// a source in the host that is connected only while at least one listener of
// that event exists, so an event nobody listens to costs nothing.
class AppListeners {
 public:
  struct Source {
    std::function<void()> start;
    std::function<void()> stop;
  };
  using ListenerId = std::int64_t;

  explicit AppListeners(std::map<std::string, Source, std::less<>> sources);
  ~AppListeners();
  AppListeners(const AppListeners&) = delete;
  AppListeners& operator=(const AppListeners&) = delete;

  Result<ListenerId> add(const std::string& event);
  Result<void> remove(ListenerId id);
  // Every listener goes (the page that registered them is gone).
  void clear();
  bool listening(const std::string& event) const;

 private:
  std::map<std::string, Source, std::less<>> sources_;
  std::map<ListenerId, std::string> listeners_;
  std::map<std::string, int, std::less<>> counts_;
  ListenerId next_id_ = 1;
};

}  // namespace platform
