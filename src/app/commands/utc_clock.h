#pragma once
// Current UTC date and time for export files. No time zone rules apply.

#include <chrono>
#include <string>

namespace ostrel::commands {

// "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SSZ" for a given instant; instants before
// 1970-01-01T00:00:00Z count as that instant.
std::string ymd_of(std::chrono::system_clock::time_point now);
std::string timestamp_of(std::chrono::system_clock::time_point now);

std::string today_ymd();
std::string utc_timestamp();

}  // namespace ostrel::commands
