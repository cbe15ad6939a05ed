/*
 * Checks three start-up decisions with tables: whether the window starts hidden, which background
 * colour it gets, and how the first profile's id is formed. Every input is passed as an argument,
 * so no files, window or waiting are involved.
 */
#include "app/startup/launch_decision.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/startup/initial_profile_id.h"

namespace ostrel::startup {
namespace {

TEST(StartsHidden, NeedsTheExactArgumentBothSettingsAndNoMarker) {
  struct Case {
    std::vector<std::string> args;
    bool background, tray, marker, hidden;
  };
  const std::vector<std::string> bg = {"/usr/bin/ostrel", "--background"};
  // The first row meets every condition and the next three each break one. The argument rows show
  // a whole, case-sensitive comparison: a capital letter, a trailing space or "=1" is enough to
  // miss.
  const Case cases[] = {
      {bg, true, true, false, true},
      {bg, false, true, false, false},
      {bg, true, false, false, false},
      {bg, true, true, true, false},
      {{"/usr/bin/ostrel"}, true, true, false, false},
      {{"/usr/bin/ostrel", "--Background"}, true, true, false, false},
      {{"/usr/bin/ostrel", "--background "}, true, true, false, false},
      {{"/usr/bin/ostrel", "--background=1"}, true, true, false, false},
      {{"--background"}, true, true, false, true},  // the program path counts too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(starts_hidden(c.args, c.background, c.tray, c.marker), c.hidden)
        << c.args.back() << " background=" << c.background << " tray=" << c.tray << " marker=" << c.marker;
  }
}

TEST(BackgroundFor, DarkOnlyForAnEffectiveDarkTheme) {
  struct Case {
    const char* stored;
    std::optional<config::WindowTheme> window;
    config::Rgba expected;
  };
  // A stored "dark" or "light" beats the window's theme. Only "system" asks the window, and no
  // answer means light.
  const Case cases[] = {
      {"dark", config::WindowTheme::kLight, kDarkBackground},
      {"light", config::WindowTheme::kDark, kLightBackground},
      {"system", config::WindowTheme::kDark, kDarkBackground},
      {"system", config::WindowTheme::kLight, kLightBackground},
      {"system", std::nullopt, kLightBackground},
  };
  for (const Case& c : cases) EXPECT_EQ(background_for(c.stored, c.window), c.expected) << c.stored;
  EXPECT_EQ(kDarkBackground, (config::Rgba{0x0E, 0x11, 0x17, 0xFF}));
  EXPECT_EQ(kLightBackground, (config::Rgba{0xEE, 0xF1, 0xF4, 0xFF}));
}

TEST(InitialProfileId, IsNanosecondsXorPidShiftedBy64Bits) {
  using namespace std::chrono;
  const system_clock::time_point epoch{};
  struct Case {
    system_clock::time_point when;
    std::uint32_t pid;
    const char* id;
  };
  // The process id fills the upper 16 hex digits and the nanoseconds the lower 16, so the xor
  // merely puts them side by side: 0xFFFFFFFF becomes 00000000ffffffff in front of the time.
  const Case cases[] = {
      {epoch, 0, "00000000000000000000000000000000"},
      {epoch + nanoseconds(1), 1, "00000000000000010000000000000001"},
      {epoch + seconds(1'700'000'000) + nanoseconds(123), 0xFFFFFFFF,
       "00000000ffffffff17979cfe362a007b"},
      {epoch - seconds(5), 42, "000000000000002a0000000000000000"},  // before the epoch counts as 0
  };
  for (const Case& c : cases) EXPECT_EQ(initial_profile_id(c.when, c.pid), c.id);

  // Two processes that start at the same instant still get different ids, because the process id
  // differs.
  const auto now = system_clock::now();
  EXPECT_NE(initial_profile_id(now, 100), initial_profile_id(now, 101));
  EXPECT_EQ(initial_profile_id(now, 7).find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::startup
