#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include "core/text/case_mapping.h"
#include "core/text/trim.h"
#include "core/text/utf8.h"

namespace ostrel::text {
namespace {

TEST(Trim, RemovesEveryWhiteSpaceCharacterAtBothEndsOnly) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\n\v\f\r a b \r\n", "a b"},
      {"\u0085\u00A0x\u1680", "x"},
      {"\u2000\u200Ax\u2028\u2029", "x"},
      {"\u202F\u205F\u3000x\u3000", "x"},
      {"a\u3000b", "a\u3000b"},            // inner white space stays
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero-width space is not White_Space
      {"\uFEFFx", "\uFEFFx"},              // nor is the byte-order mark
      {"\xFF x \xFF", "\xFF x \xFF"},      // malformed bytes stop trimming
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim(c.input), c.expected) << c.input;
  }
}

TEST(CaseMapping, FullMappingIndependentOfDefaultLocale) {
  UErrorCode status = U_ZERO_ERROR;
  std::string saved = uloc_getDefault();
  uloc_setDefault("tr_TR", &status);  // Turkish would map "I" to dotless i
  EXPECT_EQ(to_lower("C:/WORK/Iİ"), "c:/work/ii\u0307");
  EXPECT_EQ(to_lower("ΣΑΣ Ä"), "σας ä");
  EXPECT_EQ(to_upper("straße i"), "STRASSE I");
  EXPECT_EQ(to_upper("\u017Fhift"), "SHIFT");  // long s upper-cases to S
  EXPECT_EQ(to_lower(""), "");
  uloc_setDefault(saved.c_str(), &status);
}

TEST(Utf8, ValidityDecodingAndRepair) {
  EXPECT_TRUE(is_valid_utf8("plain ä € 😀"));
  EXPECT_FALSE(is_valid_utf8("\xC3"));          // truncated
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // surrogate
  EXPECT_EQ(decode_utf8("a\u00E9\U0001F600"), (std::vector<char32_t>{U'a', U'\u00E9', U'\U0001F600'}));
  EXPECT_EQ(decode_utf8("a\xFF"), (std::vector<char32_t>{U'a', U'\uFFFD'}));
  EXPECT_EQ(to_valid_utf8("/home/\xFFx"), "/home/\uFFFDx");
  EXPECT_EQ(to_valid_utf8("ok"), "ok");
}

}  // namespace
}  // namespace ostrel::text
