#include "platform/app/host_events.hpp"

#include <vector>

#include "platform/logging/journal_log.hpp"
#include "platform/logging/log_text.hpp"

namespace platform {

HostEvents::ListenerId HostEvents::listen(std::string event, Handler handler, std::optional<std::string> window) {
  owner_.check("host event listeners");
  const ListenerId id = next_id_++;
  listeners_.emplace(id, Listener{std::move(event), std::move(window), std::make_shared<Handler>(std::move(handler))});
  return id;
}

void HostEvents::unlisten(ListenerId id) {
  owner_.check("host event listeners");
  listeners_.erase(id);
}

bool HostEvents::matches(const Listener& listener, const std::string& event, const std::optional<std::string>& target) {
  if (listener.event != event) return false;
  return !target || !listener.window || *listener.window == *target;
}

std::size_t HostEvents::deliver(const std::string& event, const std::optional<std::string>& target,
                                const nlohmann::json& payload) {
  owner_.check("host event listeners");
  // Handlers run from a snapshot, so one that changes the listeners neither
  // invalidates the walk nor sees itself called again; one removed by an
  // earlier handler of the same delivery is skipped.
  std::vector<std::pair<ListenerId, std::shared_ptr<Handler>>> called;
  for (const auto& [id, listener] : listeners_) {
    if (matches(listener, event, target)) called.emplace_back(id, listener.handler);
  }
  std::size_t count = 0;
  for (const auto& [id, handler] : called) {
    if (!listeners_.contains(id)) continue;
    ++count;
    // One failing listener neither stops the others nor fails the page's emit.
    try {
      (*handler)(payload);
    } catch (const std::exception& error) {
      logging::log(logging::Priority::Error, "events",
                   "a host listener of " + event + " failed: " + logging::escape_log_text(error.what()));
    }
  }
  return count;
}

bool HostEvents::has_listener(const std::string& event, const std::optional<std::string>& target) const {
  for (const auto& [id, listener] : listeners_) {
    if (matches(listener, event, target)) return true;
  }
  return false;
}

}  // namespace platform
