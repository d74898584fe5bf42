#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.hpp"

namespace platform {

// Who is calling: the window's label and the URI of the page that sent the call.
struct CallOrigin {
  std::string window_label;
  std::string page_uri;
};

// A named group of native operations granted to the page.
struct PermissionGroup {
  std::string name;
  std::vector<std::string> commands;
};

// Grants commands to one window and one origin. Host commands are always
// callable from that window and origin; every other command must belong to a
// granted group. Groups are granted as the plugins that implement them are
// registered, so nothing is callable that no plugin offers.
class AccessPolicy {
 public:
  AccessPolicy(std::string window_label, std::string origin);

  void allow_host_command(std::string command);
  void grant(const PermissionGroup& group);

  Result<void> check(std::string_view command, const CallOrigin& caller) const;

  const std::string& origin() const { return origin_; }
  const std::vector<PermissionGroup>& groups() const { return groups_; }

 private:
  std::string window_label_;
  std::string origin_;
  std::set<std::string, std::less<>> allowed_;
  std::vector<PermissionGroup> groups_;
};

// "scheme://host[:port]" of a URI, or "" when it has none.
std::string origin_of(std::string_view uri);

}  // namespace platform
