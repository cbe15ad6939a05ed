/*
 * Checks the JSON text produced at three levels: the escaping of a single string, a JsonWriter
 * driven call by call, and whole generic values written in compact or pretty form. The first two
 * write into a string owned by the caller, which is compared once the calls are done. The generic
 * values mostly come from parse_json_value, so those tests also depend on the reader, and their
 * members appear in key order rather than input order.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json/value.h"
#include "core/json/writer.h"

namespace ostrel::json {
namespace {

TEST(JsonString, EscapesOnlyQuoteBackslashAndControlCharacters) {
  struct Case {
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\0\x1f\x0b", 3), "\"\\u0000\\u001f\\u000b\""},
      {"/ \x7f \xC3\xA9 \xF0\x9F\x98\x80", "\"/ \x7f \xC3\xA9 \xF0\x9F\x98\x80\""},
      {"  spaced  ", "\"  spaced  \""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

TEST(JsonWriter, CompactHasNoWhiteSpace) {
  std::string out;
  JsonWriter w(out);
  w.begin_object();
  w.key("a");
  w.begin_array();
  // The typed arguments cover the unsigned, signed and floating kinds. Commas and colons are never
  // asked for: the writer places them from the order of the calls.
  w.number(std::uint64_t{1});
  w.number(std::int64_t{-2});
  w.number(0.5);
  w.end_array();
  w.key("b");
  w.begin_object();
  w.end_object();
  w.key("c");
  w.begin_array();
  w.end_array();
  w.key("d");
  w.null();
  w.end_object();
  EXPECT_EQ(out, R"({"a":[1,-2,0.5],"b":{},"c":[],"d":null})");
}

TEST(JsonWriter, PrettyLayout) {
  // The input has `b` before `a`, and the output is sorted because the generic value orders its
  // keys. Each level indents by two spaces, empty containers stay on one line, and no newline ends
  // the text.
  Result<JsonValue> v = parse_json_value(R"({"b":[1,[],{}],"a":{"x":"y"},"c":[]})");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(json_value_to_pretty(v.value()),
            "{\n"
            "  \"a\": {\n"
            "    \"x\": \"y\"\n"
            "  },\n"
            "  \"b\": [\n"
            "    1,\n"
            "    [],\n"
            "    {}\n"
            "  ],\n"
            "  \"c\": []\n"
            "}");
  EXPECT_EQ(json_value_to_pretty(JsonValue::array()), "[]");
  EXPECT_EQ(json_value_to_pretty(JsonValue("x")), "\"x\"");
}

TEST(JsonWriter, GenericValueRoundTripsThroughText) {
  // This text is already compact and in key order, so writing it back must give the same bytes.
  // The large number survives only if it is kept as an unsigned integer.
  const std::string text = R"({"a":[true,false,null,-1,18446744073709551615,0.25,"\u0000é"],"b":{"c":{}}})";
  Result<JsonValue> v = parse_json_value(text);
  ASSERT_TRUE(v.ok());
  std::string compact = json_value_to_compact(v.value());
  EXPECT_EQ(compact, "{\"a\":[true,false,null,-1,18446744073709551615,0.25,\"\\u0000é\"],\"b\":{\"c\":{}}}");
  Result<JsonValue> again = parse_json_value(json_value_to_pretty(v.value()));
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), v.value());
}

// Whole floats keep `.0` so that they read back as floats, and negative zero keeps its sign. JSON
// has no way to write NaN, hence null.
TEST(JsonWriter, FloatsAreWrittenShortestAndNonFiniteAsNull) {
  struct Case {
    double d;
    const char* text;
  } cases[] = {{1.0, "1.0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {1e300, "1e300"}, {1.5e-7, "1.5e-7"},
               {123456.0, "123456.0"}, {0.001, "0.001"}, {-0.0, "-0.0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(json_value_to_compact(JsonValue(c.d)), c.text);
  }
  EXPECT_EQ(json_value_to_compact(JsonValue(std::numeric_limits<double>::quiet_NaN())), "null");
}

}  // namespace
}  // namespace ostrel::json
