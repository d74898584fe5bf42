#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments that are URLs of one of the schemes ("brenko:…"), in order.
// Scheme names compare case-insensitively.
std::vector<std::string> deep_link_urls(const std::vector<std::string>& args, const std::vector<std::string>& schemes);

}  // namespace platform
