// Profiles read from generic values: the variants that take the value over
// and those that leave it with its owner must agree; no position suffix; a
// repeated key has already become its last value.

#include <gtest/gtest.h>

#include <string>

#include "core/model/profile.h"

namespace ostrel::model {
namespace {

// A parse failure is recorded without stopping the test, since a gtest ASSERT cannot be used in a
// function that returns a value. The null value returned then only lets the caller carry on.
json::JsonValue value_of(const std::string& text) {
  Result<json::JsonValue> v = json::parse_json_value(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? v.value() : json::JsonValue();
}

// Reads `text` (a JSON array) by every value path and checks they agree.
Result<std::vector<Profile>> read_all_ways(const std::string& text) {
  // The value stays owned here for the whole function. The by-reference reader only looks at it,
  // while the two taking readers below are each handed a fresh copy, so no reader sees what
  // another has consumed.
  json::JsonValue owned = value_of(text);
  Result<std::vector<Profile>> by_ref = profiles_from_value_ref(owned.get_ref<const json::JsonArray&>());
  Result<std::vector<Profile>> taken = profiles_from_value(json::JsonValue(owned));
  // This path takes the bare element array instead of the value that wraps it, so it starts after
  // the check that the value is an array.
  Result<std::vector<Profile>> taken_elements = profiles_from_value_array(json::JsonArray(owned.get_ref<const json::JsonArray&>()));
  for (const auto* other : {&taken, &taken_elements}) {
    // If one reader succeeds and the other fails, this expectation reports it and neither branch
    // below runs, so value() and error() are only called on results that hold them.
    EXPECT_EQ(other->ok(), by_ref.ok()) << text;
    if (other->ok() && by_ref.ok()) {
      EXPECT_EQ(other->value(), by_ref.value()) << text;
    } else if (!other->ok() && !by_ref.ok()) {
      EXPECT_EQ(other->error(), by_ref.error()) << text;
    }
  }
  return by_ref;
}

// The text must be valid JSON, because the refusal has to come from the profile readers and not
// from the parser. The message is the whole error.
struct Refusal {
  std::string text;
  std::string message;
};

class ProfilesValueRefusal : public ::testing::TestWithParam<Refusal> {};

// Comparing the full message for equality is what proves that no position has been appended.
TEST_P(ProfilesValueRefusal, GivesOneMessageWithoutPosition) {
  Result<std::vector<Profile>> r = read_all_ways(GetParam().text);
  ASSERT_FALSE(r.ok()) << GetParam().text;
  EXPECT_EQ(r.error(), GetParam().message);
}

// Builds one profile in array form. The first three elements are fixed, so a count below 3 still
// gives three. Index 5 is the place of pull_rebase: elements(15, "-3") gives "a", "b", "c", null,
// null, -3 and then nine nulls.
std::string elements(int count, const std::string& at5 = "null") {
  std::string s = R"(["a","b","c")";
  for (int i = 3; i < count; ++i) s += "," + (i == 5 ? at5 : std::string("null"));
  return s + "]";
}

// The two length messages differ on purpose: a short array is measured against the 14 fields,
// while a long one is told to have fewer elements. The outer brackets added around elements(15)
// make the list that holds the single profile.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfilesValueRefusal,
    ::testing::Values(
        Refusal{"[null]", "invalid type: null, expected struct Profile"},
        Refusal{R"([{"id":"a","name":"b","email":"c"},"x"])", "invalid type: string \"x\", expected struct Profile"},
        Refusal{R"([{"name":"b"}])", "missing field `id`"},
        Refusal{R"([{"id":"a","name":"b"}])", "missing field `email`"},
        Refusal{R"([{"id":null,"name":"b","email":"c"}])", "invalid type: null, expected a string"},
        // Members are visited in key byte order: "editor" before "email".
        Refusal{R"([{"email":null,"editor":5}])", "invalid type: integer `5`, expected a string"},
        Refusal{R"([{"id":"a","name":"b","email":"c","pullRebase":"true"}])",
                "invalid type: string \"true\", expected a boolean"},
        Refusal{R"([{"id":"a","name":"b","email":"c","directories":"x"}])",
                "invalid type: string \"x\", expected a sequence"},
        Refusal{R"([{"id":"a","name":"b","email":"c","directories":[1.5]}])",
                "invalid type: floating point `1.5`, expected a string"},
        Refusal{"[[]]", "invalid length 0, expected struct Profile with 14 elements"},
        Refusal{R"([["a","b"]])", "invalid length 2, expected struct Profile with 14 elements"},
        Refusal{"[" + elements(15) + "]", "invalid length 15, expected fewer elements in array"},
        // A bad element is reported before the length.
        Refusal{"[" + elements(15, "-3") + "]", "invalid type: integer `-3`, expected a boolean"}));

// This calls profiles_from_value directly because the other two list readers accept only a
// JsonArray, which an object or null cannot supply.
TEST(ProfilesValue, NonArrayIsNotASequence) {
  Result<std::vector<Profile>> r = profiles_from_value(value_of("{}"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid type: map, expected a sequence");
  EXPECT_EQ(profiles_from_value(json::JsonValue()).error(), "invalid type: null, expected a sequence");
}

// Parsing folds the three "id" members into one before a profile reader runs, so "y" wins over "a"
// and "z".
TEST(ProfilesValue, RepeatedKeyReadsWithLastValue) {
  Result<std::vector<Profile>> r = read_all_ways(R"([{"id":"a","name":"b","email":"c","id":"z","id":"y"}])");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()[0].id, "y");
}

TEST(ProfilesValue, FormsAndAbsences) {
  // Key names are matched by case: "ColorUi" with an integer is skipped, where "colorUi" would be
  // refused for its type. A null description reads as absent, but an empty editor stays present.
  Result<std::vector<Profile>> r = read_all_ways(
      R"([{"id":"a","name":"b","email":"c","ColorUi":1,"description":null,"editor":""},
          ["d","e","f"], )" + elements(14, "false") + R"(])");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.value().size(), 3u);
  EXPECT_EQ(r.value()[0], (Profile{.id = "a", .name = "b", .email = "c", .editor = ""}));
  EXPECT_EQ(r.value()[1], (Profile{.id = "d", .name = "e", .email = "f"}));
  // The 14-element array puts false at index 5. The optional must hold false, which is different
  // from being empty.
  EXPECT_EQ(r.value()[2].pull_rebase, std::optional<bool>(false));
  EXPECT_TRUE(read_all_ways("[]").value().empty());
}

// The single-profile readers follow the same pattern: the by-reference result is the yardstick,
// and the taking readers get copies so that `object` and `array` remain usable.
TEST(ProfileValue, SingleProfileReaders) {
  json::JsonValue object = value_of(R"({"id":"a","name":"b","email":"c","directories":["x","y"]})");
  Result<Profile> by_ref = profile_from_value_ref_object(object.get_ref<const json::JsonObject&>());
  ASSERT_TRUE(by_ref.ok());
  Result<Profile> taken = profile_from_value_object(json::JsonObject(object.get_ref<const json::JsonObject&>()));
  ASSERT_TRUE(taken.ok());
  EXPECT_EQ(taken.value(), by_ref.value());
  EXPECT_EQ(profile_from_value(json::JsonValue(object)).value(), by_ref.value());

  json::JsonValue array = value_of(R"(["a","b"])");
  EXPECT_EQ(profile_from_value_ref_array(array.get_ref<const json::JsonArray&>()).error(),
            "invalid length 2, expected struct Profile with 14 elements");
  EXPECT_EQ(profile_from_value_array(json::JsonArray(array.get_ref<const json::JsonArray&>())).error(),
            "invalid length 2, expected struct Profile with 14 elements");
  // A boolean fits neither the object form nor the array form, so the message names the struct
  // itself.
  EXPECT_EQ(profile_from_value(json::JsonValue(true)).error(), "invalid type: boolean `true`, expected struct Profile");
}

TEST(ProfilesValue, TakingOverMovesTheTexts) {
  // A hundred characters exceed the usual small-string buffer, so the text lives in its own
  // allocation. The check is that it arrives whole.
  const std::string long_text(100, 'x');
  json::JsonValue v = json::JsonValue::array({json::JsonValue::object({{"id", long_text}, {"name", "n"}, {"email", "e"}})});
  Result<std::vector<Profile>> r = profiles_from_value(std::move(v));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value()[0].id, long_text);
}

}  // namespace
}  // namespace ostrel::model
