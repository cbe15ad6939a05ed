// The JSON text reader's syntax messages and positions, through the generic
// value reader (the record readers share the same reader).

#include <gtest/gtest.h>

#include <string>

#include "core/json/reader.h"
#include "core/json/value.h"

namespace ostrel::json {
namespace {

// One faulty text and the complete message expected for it. The position suffix is part of the
// comparison, so the right wording at a wrong column still fails.
struct SyntaxCase {
  std::string text;
  std::string message;
};

// The fixture holds no state. Each SyntaxCase runs as a separate test, so one failing text does
// not hide the others.
class SyntaxFault : public ::testing::TestWithParam<SyntaxCase> {};

// The ASSERT stops a text that was wrongly accepted before error() is read from it. The text is
// added to both failure messages because the case number alone does not tell which input failed.
TEST_P(SyntaxFault, IsReportedWithItsPosition) {
  Result<JsonValue> r = parse_json_value(GetParam().text);
  ASSERT_FALSE(r.ok()) << GetParam().text;
  EXPECT_EQ(r.error(), GetParam().message) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Reader, SyntaxFault,
    ::testing::Values(
        SyntaxCase{"", "EOF while parsing a value at line 1 column 0"},
        SyntaxCase{"  \n ", "EOF while parsing a value at line 2 column 1"},
        SyntaxCase{"[", "EOF while parsing a list at line 1 column 1"},
        SyntaxCase{"[1", "EOF while parsing a list at line 1 column 2"},
        SyntaxCase{"[1,", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"{", "EOF while parsing an object at line 1 column 1"},
        SyntaxCase{"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        SyntaxCase{"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        SyntaxCase{"\"abc", "EOF while parsing a string at line 1 column 4"},
        SyntaxCase{"{\"a\" 1}", "expected `:` at line 1 column 6"},
        SyntaxCase{"[1 2]", "expected `,` or `]` at line 1 column 4"},
        SyntaxCase{"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        SyntaxCase{"tru", "EOF while parsing a value at line 1 column 3"},
        SyntaxCase{"trux", "expected ident at line 1 column 4"},
        SyntaxCase{"[nul1]", "expected ident at line 1 column 5"},
        SyntaxCase{"falsy", "expected ident at line 1 column 5"},
        SyntaxCase{"x", "expected value at line 1 column 1"},
        SyntaxCase{"[1,,2]", "expected value at line 1 column 4"},
        SyntaxCase{"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
        SyntaxCase{"{1:2}", "key must be a string at line 1 column 2"},
        SyntaxCase{"{,}", "key must be a string at line 1 column 2"},
        SyntaxCase{"[1,]", "trailing comma at line 1 column 4"},
        SyntaxCase{"{\"a\":1,}", "trailing comma at line 1 column 8"},
        SyntaxCase{"[] x", "trailing characters at line 1 column 4"},
        SyntaxCase{"1 2", "trailing characters at line 1 column 3"},
        SyntaxCase{"\"\\x\"", "invalid escape at line 1 column 3"},
        SyntaxCase{"\"\\u12zz\"", "invalid escape at line 1 column 7"},
        SyntaxCase{"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        SyntaxCase{"01", "invalid number at line 1 column 2"},
        SyntaxCase{"-", "EOF while parsing a value at line 1 column 1"},
        SyntaxCase{"-a", "invalid number at line 1 column 2"},
        SyntaxCase{"1.", "EOF while parsing a value at line 1 column 2"},
        SyntaxCase{"1.a", "invalid number at line 1 column 3"},
        SyntaxCase{"1e", "EOF while parsing a value at line 1 column 2"},
        SyntaxCase{"1ex", "invalid number at line 1 column 3"},
        SyntaxCase{"[1e400]", "number out of range at line 1 column 6"},
        SyntaxCase{"-123456789012345678901234567890e300", "number out of range at line 1 column 35"},
        SyntaxCase{"\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        SyntaxCase{"\"\\ud800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        SyntaxCase{"\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        SyntaxCase{"\"\\ud800\\n\"", "unexpected end of hex escape at line 1 column 9"},
        SyntaxCase{"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        SyntaxCase{"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        SyntaxCase{"\"\xFF\"", "invalid unicode code point at line 1 column 2"},
        SyntaxCase{"\"\xED\xA0\x80\"", "invalid unicode code point at line 1 column 2"},
        SyntaxCase{"[\n  1,\n  x\n]", "expected value at line 3 column 3"}));

// Each open bracket is one level: 128 are read, and the 129th is refused at its own column. The
// closing brackets make both texts well formed, so depth is the one thing that can be at fault.
TEST(Reader, NestingStopsAfter128Levels) {
  std::string ok = std::string(128, '[') + std::string(128, ']');
  EXPECT_TRUE(parse_json_value(ok).ok());
  std::string deep = std::string(129, '[') + std::string(129, ']');
  Result<JsonValue> r = parse_json_value(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "recursion limit exceeded at line 1 column 129");
  // Far deeper input must be refused, not overflow the stack.
  std::string huge(1'000'000, '{');
  // The second brace stands where a key is due, so this text fails at column 2 without ever
  // nesting. The run of arrays below is the one that reaches the depth limit.
  Result<JsonValue> h = parse_json_value(huge);
  ASSERT_FALSE(h.ok());
  EXPECT_EQ(h.error(), "key must be a string at line 1 column 2");
  std::string huge_arrays(1'000'000, '[');
  EXPECT_EQ(parse_json_value(huge_arrays).error(), "recursion limit exceeded at line 1 column 129");
}

TEST(Reader, SkippedValuesAreCheckedAndLimitedToo) {
  // skip_value takes one value and finish then accepts the space left after it, so the two calls
  // together cover the whole text.
  JsonReader ok("[{\"a\":[1,2,{\"b\":null}]},\"x\"] ");
  EXPECT_TRUE(ok.skip_value());
  EXPECT_TRUE(ok.finish());

  // Byte 9 is a `}` where the element after the comma is due. That is an expected value, whereas
  // `[1,]`, closed by its own bracket, is reported as a trailing comma.
  JsonReader bad("{\"a\":[1,}");
  EXPECT_FALSE(bad.skip_value());
  EXPECT_EQ(bad.error(), "expected value at line 1 column 9");

  // Skipping stops at the same 129th bracket as parse_json_value, so an ignored member cannot nest
  // deeper than one that is kept.
  std::string deep = std::string(200, '[') + std::string(200, ']');
  JsonReader limited(deep);
  EXPECT_FALSE(limited.skip_value());
  EXPECT_EQ(limited.error(), "recursion limit exceeded at line 1 column 129");
}

TEST(GenericValue, DecodesEveryEscape) {
  // The raw string leaves the backslashes for the JSON reader to decode instead of the C++
  // compiler.
  Result<JsonValue> r = parse_json_value(R"(["\"\\\/\b\f\n\r\t", "\u00e9\u20AC\ud83d\ude00", "\u0000"])");
  ASSERT_TRUE(r.ok()) << r.error();
  const JsonValue& v = r.value();
  EXPECT_EQ(v[0].get<std::string>(), "\"\\/\b\f\n\r\t");
  // The escapes become UTF-8 of two, three and four bytes. The last comes from the surrogate pair
  // d83d de00, which joins into the single code point U+1F600.
  EXPECT_EQ(v[1].get<std::string>(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // The expected string is built with an explicit length, because a plain "\0" literal would be
  // taken as an empty string.
  EXPECT_EQ(v[2].get<std::string>(), std::string(1, '\0'));
}

// Repeats are accepted here, while the settings and profile text readers refuse a repeated known
// key. The order is by byte value: `A` is 0x41, `a` 0x61, `b` 0x62, and `é` starts with 0xC3.
TEST(GenericValue, RepeatedKeyKeepsLastValueAndMembersSortByKeyBytes) {
  Result<JsonValue> r = parse_json_value(R"({"b":1,"a":[],"b":{"z":null},"A":true,"\u00e9":0})");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(json_value_to_compact(r.value()), R"({"A":true,"a":[],"b":{"z":null},"é":0})");
}

TEST(GenericValue, NumbersKeepTheirKinds) {
  Result<JsonValue> r = parse_json_value("[0, 18446744073709551615, -9223372036854775808, -1, 1.5, 1e2, -0, "
                                         "18446744073709551616, 1e-400]");
  ASSERT_TRUE(r.ok()) << r.error();
  const JsonValue& v = r.value();
  EXPECT_TRUE(v[0].is_number_unsigned());
  // 2^64 - 1 is the largest unsigned value and must come back exact, which a double could not do.
  EXPECT_EQ(v[1].get<std::uint64_t>(), 18446744073709551615ULL);
  // The pair of checks pins the signed kind and rules out the unsigned one.
  EXPECT_TRUE(v[2].is_number_integer() && !v[2].is_number_unsigned());
  EXPECT_EQ(v[2].get<std::int64_t>(), INT64_MIN);
  EXPECT_EQ(v[3].get<std::int64_t>(), -1);
  EXPECT_TRUE(v[4].is_number_float());
  EXPECT_TRUE(v[5].is_number_float());
  // `-0` is held as a float because an integer zero would lose the sign.
  EXPECT_TRUE(v[6].is_number_float());
  // 2^64 is one past the unsigned range, so it falls back to a double instead of being refused.
  EXPECT_TRUE(v[7].is_number_float());
  EXPECT_DOUBLE_EQ(v[7].get<double>(), 18446744073709551616.0);
  // A number too small for a double becomes zero without an error, unlike `1e400`, which is out of
  // range.
  EXPECT_EQ(v[8].get<double>(), 0.0);
}

TEST(GenericValue, DescriptionsOfValuesFound) {
  struct Case {
    const char* text;
    const char* description;
  } cases[] = {
      {"null", "null"},
      {"true", "boolean `true`"},
      {"false", "boolean `false`"},
      {"7", "integer `7`"},
      {"-7", "integer `-7`"},
      {"1.5", "floating point `1.5`"},
      {"1e300", "floating point `1e300`"},
      {"2.0", "floating point `2.0`"},
      {"\"a\\\"b\\\\c\\n\\u0001\"", "string \"a\\\"b\\\\c\\n\\u{1}\""},
      {"[1]", "sequence"},
      {"{}", "map"},
  };
  for (const Case& c : cases) {
    Result<JsonValue> r = parse_json_value(c.text);
    ASSERT_TRUE(r.ok()) << c.text;
    EXPECT_EQ(describe_value(r.value()), c.description) << c.text;
  }
}

}  // namespace
}  // namespace ostrel::json
