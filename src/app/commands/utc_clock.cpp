/*
 * Turns an instant into UTC text by calendar arithmetic on the chrono types. Both formatters first
 * reduce the instant to whole seconds, not before the epoch, and then floor it to its day; the
 * functions without an argument pass in the system clock's current time.
 */
#include "app/commands/utc_clock.h"

#include <cstdio>

namespace ostrel::commands {
namespace {

using std::chrono::floor;
using std::chrono::seconds;
using std::chrono::days;
using std::chrono::sys_seconds;

sys_seconds clamp_to_epoch(std::chrono::system_clock::time_point now) {
  auto secs = floor<seconds>(now);
  if (secs.time_since_epoch().count() < 0) return sys_seconds{};
  return sys_seconds{secs.time_since_epoch()};
}

std::string format_date(const std::chrono::year_month_day& ymd) {
  char buf[32];
  // Year, month and day convert only explicitly, and the casts give snprintf the exact types its
  // format names.
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  return buf;
}

}  // namespace

std::string ymd_of(std::chrono::system_clock::time_point now) {
  auto day = floor<days>(clamp_to_epoch(now));
  return format_date(std::chrono::year_month_day{day});
}

std::string timestamp_of(std::chrono::system_clock::time_point now) {
  auto secs = clamp_to_epoch(now);
  auto day = floor<days>(secs);
  // What is left after the day is the time of day: 90061 seconds are day 1 and 3661 seconds, which
  // gives "1970-01-02T01:01:01Z".
  std::chrono::hh_mm_ss<seconds> tod{secs - day};
  char buf[32];
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02dZ", static_cast<int>(tod.hours().count()),
                static_cast<int>(tod.minutes().count()), static_cast<int>(tod.seconds().count()));
  return format_date(std::chrono::year_month_day{day}) + buf;
}

std::string today_ymd() { return ymd_of(std::chrono::system_clock::now()); }
std::string utc_timestamp() { return timestamp_of(std::chrono::system_clock::now()); }

}  // namespace ostrel::commands
