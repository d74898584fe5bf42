#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace platform::logging {

// syslog(3) priorities, as journald stores them.
enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6, Debug = 7 };

using Field = std::pair<std::string_view, std::string_view>;

// True when standard error is the journal's stream (systemd's JOURNAL_STREAM
// names it); checked once.
bool stderr_is_journal();

// One host line. With the journal as standard error it becomes one journal
// entry with its priority, COMPONENT and the extra fields (for example
// COMMAND_ID); otherwise "[component] message" on standard error, as before.
void log(Priority priority, std::string_view component, std::string_view message,
         std::initializer_list<Field> fields = {});

}  // namespace platform::logging
