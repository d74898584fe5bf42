#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/thread_owner.hpp"

namespace platform {

// Host code listening to events that the page emits. A listener names the
// event and, optionally, the window it listens for: an event emitted to every
// window reaches all listeners of that name, one emitted to a window reaches
// the listeners of that window and those of no window in particular. Host
// listeners outlive page reloads; they are removed only by their owner.
class HostEvents {
 public:
  using Handler = std::function<void(const nlohmann::json& payload)>;
  using ListenerId = std::int64_t;

  ListenerId listen(std::string event, Handler handler, std::optional<std::string> window = std::nullopt);
  void unlisten(ListenerId id);

  // Calls every matching listener; a listener may add or remove listeners
  // (itself included) while it runs. Answers how many were called.
  std::size_t deliver(const std::string& event, const std::optional<std::string>& target,
                      const nlohmann::json& payload);
  bool has_listener(const std::string& event, const std::optional<std::string>& target) const;

 private:
  struct Listener {
    std::string event;
    std::optional<std::string> window;
    std::shared_ptr<Handler> handler;
  };
  static bool matches(const Listener& listener, const std::string& event, const std::optional<std::string>& target);

  // Host code and the page reach listeners from the main thread only.
  ThreadOwner owner_;
  std::map<ListenerId, Listener> listeners_;
  ListenerId next_id_ = 1;
};

}  // namespace platform
