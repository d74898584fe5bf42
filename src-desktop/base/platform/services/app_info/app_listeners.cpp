/*
 * Keeps one count per event and runs an event's source only while that count is above zero. add()
 * and remove() update listeners_ and counts_ together, and remove() drops an entry at zero, so
 * listening() only has to look for the key.
 */
#include "platform/services/app_info/app_listeners.hpp"

namespace platform {

AppListeners::AppListeners(std::map<std::string, Source, std::less<>> sources) : sources_(std::move(sources)) {}

AppListeners::~AppListeners() { clear(); }

Result<AppListeners::ListenerId> AppListeners::add(const std::string& event) {
  auto source = sources_.find(event);
  if (source == sources_.end()) return make_error("unknown application event: " + event);
  if (counts_[event]++ == 0 && source->second.start) source->second.start();
  const ListenerId id = next_id_++;
  listeners_[id] = event;
  return id;
}

Result<void> AppListeners::remove(ListenerId id) {
  auto listener = listeners_.find(id);
  if (listener == listeners_.end()) return make_error("no application listener " + std::to_string(id));
  // Copied because the erase below destroys the string it comes from.
  const std::string event = listener->second;
  listeners_.erase(listener);
  if (--counts_[event] == 0) {
    counts_.erase(event);
    if (auto& stop = sources_.at(event).stop) stop();
  }
  return {};
}

void AppListeners::clear() {
  listeners_.clear();
  // Moved out first, so a stop callback that asks listening() already gets false.
  auto counted = std::move(counts_);
  counts_.clear();
  for (const auto& [event, count] : counted) {
    if (auto& stop = sources_.at(event).stop) stop();
  }
}

bool AppListeners::listening(const std::string& event) const { return counts_.contains(event); }

}  // namespace platform
