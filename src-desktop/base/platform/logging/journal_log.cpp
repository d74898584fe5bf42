#include "platform/logging/journal_log.hpp"

#include <sys/stat.h>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/logging/log_text.hpp"

namespace platform::logging {

bool stderr_is_journal() {
  static const bool journal = [] {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (stream == nullptr) return false;
    unsigned long long device = 0, inode = 0;
    if (std::sscanf(stream, "%llu:%llu", &device, &inode) != 2) return false;
    struct stat status {};
    if (::fstat(STDERR_FILENO, &status) != 0) return false;
    return static_cast<unsigned long long>(status.st_dev) == device &&
           static_cast<unsigned long long>(status.st_ino) == inode;
  }();
  return journal;
}

void log(Priority priority, std::string_view component, std::string_view message, std::initializer_list<Field> fields) {
  const std::string text = escape_controls(message);
  if (!stderr_is_journal()) {
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(component.size()), component.data(), text.c_str());
    std::fflush(stderr);
    return;
  }
  std::vector<std::string> entries;
  entries.push_back("MESSAGE=[" + std::string(component) + "] " + text);
  entries.push_back("PRIORITY=" + std::to_string(static_cast<int>(priority)));
  entries.push_back("COMPONENT=" + std::string(component));
  for (const auto& [name, value] : fields) entries.push_back(std::string(name) + "=" + escape_controls(value));
  std::vector<iovec> vectors;
  vectors.reserve(entries.size());
  for (auto& entry : entries) vectors.push_back({entry.data(), entry.size()});
  if (sd_journal_sendv(vectors.data(), static_cast<int>(vectors.size())) < 0) {
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(component.size()), component.data(), text.c_str());
    std::fflush(stderr);
  }
}

}  // namespace platform::logging
