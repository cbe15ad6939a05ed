/*
 * Renames a file that did not load to a time-stamped name beside it. One stamp is taken per call
 * and serves as the base name; numbered variants of it are tried through rename_if_free until one
 * is free, and the move is then reported on standard error.
 */
#include "core/store/aside_copy.h"

#include <cstdio>
#include <iostream>

#include "core/store/stored_file.h"
#include "core/text/native_path.h"

namespace ostrel::store {

namespace {

constexpr int kMaxAttempts = 1000;

Status cannot_move(const std::filesystem::path& file, const std::string& why) {
  return failure("Could not move the unreadable " + text::native_path_text(file.filename()) + " aside: " + why);
}

}  // namespace

std::string compact_utc_stamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  // Rounding down rather than toward zero keeps the time of day non-negative, even for a moment
  // before 1970.
  const sys_seconds secs = floor<seconds>(now);
  const sys_days day = floor<days>(secs);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{secs - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02uT%02d%02d%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

Status move_aside(const std::filesystem::path& file, const std::string& reason) {
  std::filesystem::path base = file;
  base += ".unreadable-" + compact_utc_stamp(std::chrono::system_clock::now());
  // The stamp counts whole seconds, so a second move of the same file within one second finds the
  // base name taken and gets "-2".
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    std::filesystem::path aside = base;
    if (attempt > 1) aside += "-" + std::to_string(attempt);
    Result<bool> moved = rename_if_free(file, aside);
    // Only a taken name leads to another attempt; any other error ends the search at once.
    if (!moved.ok()) return cannot_move(file, moved.error());
    if (moved.value()) {
      std::cerr << text::native_path_text(file) << " did not load (" << reason << "); moved it to "
                << text::native_path_text(aside) << '\n';
      return {};
    }
  }
  return cannot_move(file, "every name is taken");
}

}  // namespace ostrel::store
