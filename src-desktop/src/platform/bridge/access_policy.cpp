/*
 * Decides whether a call may run: the caller's window and origin are compared first, then the
 * command is looked up in one set filled by host commands and granted groups alike.
 */
#include "platform/bridge/access_policy.hpp"

namespace platform {

AccessPolicy::AccessPolicy(std::string window_label, std::string origin)
    : window_label_(std::move(window_label)), origin_(std::move(origin)) {}

void AccessPolicy::allow_host_command(std::string command) { allowed_.insert(std::move(command)); }

void AccessPolicy::grant(const PermissionGroup& group) {
  // The set absorbs a command named by several groups; groups_ keeps each grant as given.
  allowed_.insert(group.commands.begin(), group.commands.end());
  groups_.push_back(group);
}

Result<void> AccessPolicy::check(std::string_view command, const CallOrigin& caller) const {
  if (caller.window_label != window_label_ || origin_of(caller.page_uri) != origin_) {
    return make_error(std::string(command) + " not allowed: the caller is not the application page");
  }
  if (!allowed_.contains(command)) return make_error(std::string(command) + " not allowed");
  return {};
}

std::string origin_of(std::string_view uri) {
  auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return {};
  auto authority_start = scheme_end + 3;
  auto authority_end = uri.find_first_of("/?#", authority_start);
  auto authority =
      uri.substr(authority_start,
                 authority_end == std::string_view::npos ? std::string_view::npos : authority_end - authority_start);
  // Userinfo never belongs to an origin; a URI carrying it is not ours.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return {};
  std::string origin(uri.substr(0, authority_start));
  origin += authority;
  return origin;
}

}  // namespace platform
