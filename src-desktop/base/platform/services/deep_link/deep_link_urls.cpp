/*
 * Filters an argument list down to the entries that begin with a configured scheme and a colon,
 * keeping their order and any repeats.
 */
#include "platform/services/deep_link/deep_link_urls.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

bool has_scheme(const std::string& arg, const std::string& scheme) {
  // The length test comes first so the index stays in range: "brenko" fails it, and "brenkox:y"
  // has an 'x' where the colon must stand.
  if (arg.size() <= scheme.size() || arg[scheme.size()] != ':') return false;
  return std::equal(scheme.begin(), scheme.end(), arg.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

std::vector<std::string> deep_link_urls(const std::vector<std::string>& args, const std::vector<std::string>& schemes) {
  std::vector<std::string> urls;
  for (const auto& arg : args) {
    if (std::any_of(schemes.begin(), schemes.end(), [&arg](const std::string& s) { return has_scheme(arg, s); })) {
      urls.push_back(arg);
    }
  }
  return urls;
}

}  // namespace platform
