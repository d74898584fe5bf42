/*
 * Computes POSIX paths as plain strings, so symbolic links are not followed. Joining and resolving
 * first build one string and leave the cleaning of "." and ".." to normalize; dirname, basename
 * and extname only cut the text.
 */
#include "platform/services/path_ops/path_ops.hpp"

#include <filesystem>

namespace platform::path_ops {

namespace {

// Stops at one character, so "/" survives and "///" becomes "/".
std::string strip_trailing_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string normalize(const std::string& path) {
  if (path.empty()) return ".";
  std::string normal = std::filesystem::path(path).lexically_normal().string();
  if (normal.empty()) return ".";
  // "a/.." normalises to "." and "/.." to "/"; a trailing separator is not kept.
  return strip_trailing_slashes(normal);
}

std::string join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) continue;
    // An absolute part does not restart the path: "a" and "/b" give "a//b", normalised to "a/b".
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize(joined);
}

std::string resolve(const std::vector<std::string>& parts, const std::string& cwd) {
  std::string resolved;
  // Works from the right until the path is absolute: for "/a", "/b", "../c" it builds "/b/../c",
  // returns "/c" and never reads "/a".
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (it->empty()) continue;
    resolved = resolved.empty() ? *it : *it + "/" + resolved;
    if (is_absolute(*it)) return normalize(resolved);
  }
  // No part was absolute, so cwd goes in front; the result is absolute only if cwd is.
  return normalize(resolved.empty() ? cwd : cwd + "/" + resolved);
}

std::string dirname(const std::string& path) {
  const std::string trimmed = strip_trailing_slashes(path);
  const auto slash = trimmed.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return strip_trailing_slashes(trimmed.substr(0, slash));
}

std::string basename(const std::string& path, const std::string& ext) {
  const std::string trimmed = strip_trailing_slashes(path);
  if (trimmed == "/") return "";
  const auto slash = trimmed.find_last_of('/');
  std::string base = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  // A name equal to ext is kept whole: ".txt" with ext ".txt" stays ".txt".
  if (!ext.empty() && base.size() > ext.size() && base.ends_with(ext)) base.resize(base.size() - ext.size());
  return base;
}

std::string extname(const std::string& path) {
  const std::string base = basename(path);
  const auto dot = base.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return "";
  return base.substr(dot);
}

bool is_absolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace platform::path_ops
