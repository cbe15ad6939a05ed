// Profiles read straight from JSON text ("profiles.json"): messages carry the
// position suffix and a repeated key is refused.

#include <gtest/gtest.h>

#include <string>

#include "core/model/profile.h"

namespace ostrel::model {
namespace {

// The smallest profile the reader accepts, 33 bytes long. It is also exactly what the writer
// produces for such a profile, so tests can compare output with it.
const std::string kMinimal = R"({"id":"a","name":"b","email":"c"})";
// kMinimal without its closing brace, for adding members.
const std::string kOpen = R"({"id":"a","name":"b","email":"c")";


// A text for the whole profile list and the one message it must give, position included.
struct Refusal {
  std::string text;
  std::string message;
};

class ProfilesTextRefusal : public ::testing::TestWithParam<Refusal> {};

// Reading stops at the first fault, so a single bad profile refuses the complete list and no
// partial result is expected.
TEST_P(ProfilesTextRefusal, GivesOneMessageWithPosition) {
  Result<std::vector<Profile>> r = parse_profiles_json(GetParam().text);
  ASSERT_FALSE(r.ok()) << GetParam().text;
  EXPECT_EQ(r.error(), GetParam().message) << GetParam().text;
}

// Builds an array-form profile with three texts and the given number of nulls, leaving both
// brackets open for the tail to close. With 11 nulls the 14 fields are filled and the text is 13 +
// 11 * 5 = 68 bytes long, so a comma is byte 69 and whatever follows it is byte 70.
std::string array_form(int nulls, const std::string& tail) {
  std::string s = R"([["a","b","c")";
  for (int i = 0; i < nulls; ++i) s += ",null";
  return s + tail;
}

// A wrong value is reported at its last byte: the three elements before it end at byte 34 in `[` +
// kMinimal + `,null]`, so null ends at 39. A list given as `{}` is refused before the brace is
// consumed, hence column 0. Missing fields are noticed at the closing brace, and `id` is named
// first when several are missing. A repeated key is refused at its closing quote, even if its
// first value was null. An array needs at least the three required texts, and a fifteenth element
// counts as trailing characters.
INSTANTIATE_TEST_SUITE_P(
    Profiles, ProfilesTextRefusal,
    ::testing::Values(
        Refusal{"", "EOF while parsing a value at line 1 column 0"},
        Refusal{"[]x", "trailing characters at line 1 column 3"},
        Refusal{"{}", "invalid type: map, expected a sequence at line 1 column 0"},
        Refusal{"\xEF\xBB\xBF[]", "expected value at line 1 column 1"},
        Refusal{"[{}]", "missing field `id` at line 1 column 3"},
        Refusal{R"([{"id":"a","name":"b"}])", "missing field `email` at line 1 column 22"},
        Refusal{R"([{"name":"b","email":"c"}])", "missing field `id` at line 1 column 25"},
        Refusal{R"([{"id":null}])", "invalid type: null, expected a string at line 1 column 11"},
        Refusal{R"([{"id":"a","id":"a"}])", "duplicate field `id` at line 1 column 15"},
        Refusal{R"([{"description":null,"description":"x"}])", "duplicate field `description` at line 1 column 34"},
        Refusal{"[" + kOpen + R"(,"pullRebase":"true"}])",
                "invalid type: string \"true\", expected a boolean at line 1 column 53"},
        Refusal{"[" + kOpen + R"(,"directories":"x"}])",
                "invalid type: string \"x\", expected a sequence at line 1 column 51"},
        Refusal{"[" + kOpen + R"(,"directories":[1]}])",
                "invalid type: integer `1`, expected a string at line 1 column 50"},
        Refusal{"[" + kOpen + R"(,"directories":["x",null]}])",
                "invalid type: null, expected a string at line 1 column 57"},
        // A faulty member is reported before a missing required field.
        Refusal{R"([{"pullRebase":1}])", "invalid type: integer `1`, expected a boolean at line 1 column 16"},
        // Unknown members are skipped but must still be well formed.
        Refusal{R"([{"x":[1,}]])", "expected value at line 1 column 10"},
        Refusal{"[null]", "invalid type: null, expected struct Profile at line 1 column 5"},
        Refusal{"[5]", "invalid type: integer `5`, expected struct Profile at line 1 column 2"},
        Refusal{"[" + kMinimal + ",null]", "invalid type: null, expected struct Profile at line 1 column 39"},
        Refusal{R"([["a","b"]])", "invalid length 2, expected struct Profile with 14 elements at line 1 column 10"},
        Refusal{"[[]]", "invalid length 0, expected struct Profile with 14 elements at line 1 column 3"},
        Refusal{array_form(11, ",null]]"), "trailing characters at line 1 column 70"},
        Refusal{array_form(11, ",]]"), "trailing comma at line 1 column 70"},
        Refusal{"[" + kMinimal + " " + kMinimal + "]", "expected `,` or `]` at line 1 column 36"},
        Refusal{"[" + kMinimal + ",]", "trailing comma at line 1 column 36"},
        Refusal{"[" + kMinimal, "EOF while parsing a list at line 1 column 34"},
        Refusal{"[\n  {\n    \"id\": 7\n  }\n]", "invalid type: integer `7`, expected a string at line 3 column 11"}));

TEST(ProfilesText, EmptyListsWithWhiteSpace) {
  // Space, tab, newline and carriage return are accepted before, inside and after the empty list.
  for (const char* text : {"[]", " \n\t[ ]\r\n "}) {
    Result<std::vector<Profile>> r = parse_profiles_json(text);
    ASSERT_TRUE(r.ok()) << text;
    EXPECT_TRUE(r.value().empty());
  }
}

// The three profiles cover optional members that are absent, present and null.
TEST(ProfilesText, AllFieldsAndTheirAbsence) {
  Result<std::vector<Profile>> r = parse_profiles_json(R"([
    {"id":"a","name":"b","email":"c"},
    {"id":" x ","name":"N","email":"e","description":"","editor":"vim","pullRebase":false,"autocrlf":"input",
     "defaultBranch":"main","pushDefault":"simple","colorUi":"auto","sshKey":"~/.ssh/id","signingMode":"ssh",
     "signingKey":"k","directories":[]},
    {"id":"z","name":"n","email":"e","description":null,"pullRebase":null,"directories":null}
  ])");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_EQ(r.value().size(), 3u);
  // Members not named in the initialiser are unset, so the comparison also shows that nothing was
  // filled in for the absent keys.
  EXPECT_EQ(r.value()[0], (Profile{.id = "a", .name = "b", .email = "c"}));
  const Profile& full = r.value()[1];
  EXPECT_EQ(full.id, " x ");
  // Empty text, false and an empty list are values in their own right and must not turn into unset
  // members.
  EXPECT_EQ(full.description, std::optional<std::string>(""));
  EXPECT_EQ(full.pull_rebase, std::optional<bool>(false));
  EXPECT_EQ(full.signing_key, std::optional<std::string>("k"));
  EXPECT_EQ(full.directories, std::optional<std::vector<std::string>>(std::vector<std::string>{}));
  // Null for an optional member reads the same as leaving it out. For a required one it is an
  // error.
  EXPECT_EQ(r.value()[2], (Profile{.id = "z", .name = "n", .email = "e"}));
}

// The duplicate check covers known keys only. `ColorUi` differs from `colorUi` in case, so it may
// repeat, hold values of different kinds and leave color_ui unset.
TEST(ProfilesText, UnknownKeysAreIgnoredEvenWhenRepeated) {
  Result<std::vector<Profile>> r =
      parse_profiles_json("[" + kOpen + R"(,"ColorUi":"always","ColorUi":[1,{"y":null}],"Id":5})" + "]");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_FALSE(r.value()[0].color_ui.has_value());
  // Writing the profile back gives the minimal text, so the skipped members left no trace.
  EXPECT_EQ(profiles_to_json(r.value()), "[" + kMinimal + "]");
}

TEST(ProfilesText, EscapedKeyNamesItsField) {
  Result<std::vector<Profile>> r = parse_profiles_json(R"([{"\u0069d":"a","n\u0061me":"b","email":"c"}])");
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value()[0].id, "a");
}

TEST(ProfilesText, ArrayForm) {
  // Elements after the three required ones may be left out, and their fields stay unset.
  Result<std::vector<Profile>> three = parse_profiles_json(R"([["a","b","c"]])");
  ASSERT_TRUE(three.ok()) << three.error();
  EXPECT_EQ(three.value()[0], (Profile{.id = "a", .name = "b", .email = "c"}));

  // Position alone decides the field: the sixth element is the boolean pullRebase, while the
  // seventh is the text `false` for autocrlf. Moving a field in the declared order would silently
  // change the meaning of such arrays.
  Result<std::vector<Profile>> all = parse_profiles_json(
      R"([["a","b","c","d","vim",true,"false","main","simple","auto","k","gpg","K",["/x"]]])");
  ASSERT_TRUE(all.ok()) << all.error();
  EXPECT_EQ(all.value()[0].pull_rebase, std::optional<bool>(true));
  EXPECT_EQ(all.value()[0].signing_key, std::optional<std::string>("K"));
  EXPECT_EQ(all.value()[0].directories->at(0), "/x");

  // The nulls fill description and editor, so `"yes"` lands on pullRebase. It covers bytes 25 to
  // 29, and the message points at its end.
  Result<std::vector<Profile>> bad = parse_profiles_json(R"([["a","b","c",null,null,"yes"]])");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "invalid type: string \"yes\", expected a boolean at line 1 column 29");
}

TEST(ProfilesText, TextsPassThroughUnchanged) {
  Result<std::vector<Profile>> r =
      parse_profiles_json(R"([{"id":"\u00e9","name":"  padded  ","email":"a\u001fb","description":"x\/y"}])");
  ASSERT_TRUE(r.ok()) << r.error();
  const Profile& p = r.value()[0];
  EXPECT_EQ(p.id, "\xC3\xA9");
  EXPECT_EQ(p.name, "  padded  ");
  EXPECT_EQ(profiles_to_json(r.value()),
            "[{\"id\":\"\xC3\xA9\",\"name\":\"  padded  \",\"email\":\"a\\u001fb\",\"description\":\"x/y\"}]");
}

// profile_from_json stops after its own closing brace and does not object to the text that
// follows, unlike parse_profiles_json.
TEST(ProfilesText, ReaderCanBeDrivenPieceByPiece) {
  json::JsonReader reader(R"(  {"id":"a","name":"b","email":"c"}  [)");
  Result<Profile> p = profile_from_json(reader);
  ASSERT_TRUE(p.ok()) << p.error();
  EXPECT_EQ(p.value().id, "a");
  // The second call goes on where the first stopped, and columns still count from the start of the
  // text: 2 spaces, 33 bytes of profile and 2 more spaces put the bracket at 38.
  Result<std::vector<Profile>> rest = profiles_from_json(reader);
  ASSERT_FALSE(rest.ok());
  EXPECT_EQ(rest.error(), "EOF while parsing a list at line 1 column 38");
}

TEST(ProfileFields, KeysMatchByteForByte) {
  EXPECT_EQ(profile_field_from_key("id"), ProfileField::id);
  EXPECT_EQ(profile_field_from_key("colorUi"), ProfileField::color_ui);
  EXPECT_EQ(profile_field_from_key("directories"), ProfileField::directories);
  // Another case or a trailing space gives no field at all, which is what makes the reader treat
  // such a key as unknown.
  EXPECT_FALSE(profile_field_from_key("ColorUi").has_value());
  EXPECT_FALSE(profile_field_from_key("Id").has_value());
  EXPECT_FALSE(profile_field_from_key("id ").has_value());
  // The cast needs the enumerators to run from 0 to kProfileFieldCount - 1 without gaps. Going
  // from field to key and back catches a new field that was added to one direction of the mapping
  // but not to the other.
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    auto field = static_cast<ProfileField>(i);
    EXPECT_EQ(profile_field_from_key(profile_field_key(field)), field);
  }
}

}  // namespace
}  // namespace ostrel::model
