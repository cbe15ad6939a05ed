/*
 * Checks the date and timestamp text made from system clock times, in UTC and whole seconds.
 */
#include <gtest/gtest.h>

#include "app/commands/utc_clock.h"

namespace ostrel::commands {
namespace {

TEST(UtcClock, CalendarDates) {
  using std::chrono::seconds;
  using std::chrono::system_clock;
  // Times before 1970 are clamped to the epoch. 2000 has a leap day because 400 divides it,
  // 1709251199 is the last second of one, and 2100 has none.
  const std::vector<std::tuple<long long, std::string, std::string>> cases = {
      {0, "1970-01-01", "1970-01-01T00:00:00Z"},
      {-1, "1970-01-01", "1970-01-01T00:00:00Z"},
      {-86400LL * 400, "1970-01-01", "1970-01-01T00:00:00Z"},
      {951782400, "2000-02-29", "2000-02-29T00:00:00Z"},
      {1709251199, "2024-02-29", "2024-02-29T23:59:59Z"},
      {4107587696, "2100-03-01", "2100-03-01T12:34:56Z"},
  };
  for (const auto& [secs, ymd, stamp] : cases) {
    system_clock::time_point t{std::chrono::duration_cast<system_clock::duration>(seconds(secs))};
    EXPECT_EQ(ymd_of(t), ymd) << secs;
    EXPECT_EQ(timestamp_of(t), stamp) << secs;
  }
  // Sub-second parts never round up.
  system_clock::time_point almost{std::chrono::duration_cast<system_clock::duration>(
      seconds(59) + std::chrono::milliseconds(999))};
  // 59.999 seconds stays at :59 instead of carrying into the next minute.
  EXPECT_EQ(timestamp_of(almost), "1970-01-01T00:00:59Z");
}

}  // namespace
}  // namespace ostrel::commands
