/*
 * Checks that Result and Status keep success and failure apart, even when the value is a text like
 * the message.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/base/result.h"

namespace ostrel {
namespace {

// failure() marks its text as an error; a plain string becomes the value.
Result<std::string> text_or_failure(bool ok) {
  if (!ok) return failure("Failed to read profiles: gone");
  return std::string("value");
}

TEST(Result, HoldsValueOrMessageEvenWhenBothAreTexts) {
  Result<std::string> good = text_or_failure(true);
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(good.value(), "value");
  Result<std::string> bad = text_or_failure(false);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "Failed to read profiles: gone");
  // Comes last, because bad may be left empty.
  EXPECT_EQ(std::move(bad).error(), "Failed to read profiles: gone");

  Status fine;
  EXPECT_TRUE(fine.ok());
  Status failed = failure("x");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "x");
}

}  // namespace
}  // namespace ostrel
