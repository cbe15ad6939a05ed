/*
 * Checks how an UpdateProfileInput is read from a generic JSON value, as an object or as an array
 * of fields in order. Each text goes through two readers, one that leaves the value intact and one
 * that takes it over, and both must give the same result or the same error. The tests then compare
 * that shared outcome with exact messages or whole records.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model/update_profile_input.h"

namespace ostrel::model {
namespace {

// Texts must be valid JSON, so that a refusal comes from the record readers and not from the
// parser.
Result<UpdateProfileInput> read_both(const std::string& text) {
  Result<json::JsonValue> v = json::parse_json_value(text);
  EXPECT_TRUE(v.ok()) << text;
  Result<UpdateProfileInput> by_ref = update_profile_input_from_value_ref(v.value());
  // The taking reader gets a copy, leaving `v` as it was. The checks that follow compare values
  // only when both succeeded and errors only when both failed.
  Result<UpdateProfileInput> taken = update_profile_input_from_value(json::JsonValue(v.value()));
  EXPECT_EQ(taken.ok(), by_ref.ok()) << text;
  if (taken.ok() && by_ref.ok()) {
    EXPECT_EQ(taken.value(), by_ref.value());
  }
  if (!taken.ok() && !by_ref.ok()) {
    EXPECT_EQ(taken.error(), by_ref.error());
  }
  return by_ref;
}

// Null is refused for a text field but accepted for pullRebase, which is why the 12-element array
// passes its null at index 3 and fails on length alone. With both required fields missing, `name`
// is reported first. In the five-element array the wrong type at index 3 is reported before the
// short length.
TEST(UpdateProfileInput, Refusals) {
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"email":"e","editor":null,"name":"n"})", "invalid type: null, expected a string"},
      {R"({"name":"n","email":"e","pullRebase":"true"})", "invalid type: string \"true\", expected a boolean"},
      {R"({})", "missing field `name`"},
      {R"({"email":"e"})", "missing field `name`"},
      {R"({"name":"n"})", "missing field `email`"},
      {R"({"name":5,"email":"e"})", "invalid type: integer `5`, expected a string"},
      // "editor" sorts before "email".
      {R"({"name":"n","email":null,"editor":7})", "invalid type: integer `7`, expected a string"},
      // A wrong value is reported before a missing field.
      {R"({"colorUi":false})", "invalid type: boolean `false`, expected a string"},
      {R"(["n"])", "invalid length 1, expected struct UpdateProfileInput with 11 elements"},
      {R"([])", "invalid length 0, expected struct UpdateProfileInput with 11 elements"},
      {R"(["n","e","",null,"","","","","","","",""])", "invalid length 12, expected fewer elements in array"},
      {R"(["n","e",""," ",""])", "invalid type: string \" \", expected a boolean"},
      {"5", "invalid type: integer `5`, expected struct UpdateProfileInput"},
      {"null", "invalid type: null, expected struct UpdateProfileInput"},
      {R"("x")", "invalid type: string \"x\", expected struct UpdateProfileInput"},
  };
  for (const Case& c : cases) {
    Result<UpdateProfileInput> r = read_both(c.text);
    // Stops at the first text that is wrongly accepted, because the next line needs an error to
    // read.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error(), c.message) << c.text;
  }
}

TEST(UpdateProfileInput, ReadsTextsUnchangedAndIgnoresOtherKeys) {
  // "id", "description", "directories" and "ColorUi" are not fields of this input, so their values
  // are never type-checked. The spaces around the name are kept.
  Result<UpdateProfileInput> only = read_both(
      R"({"name":" Ann ","email":"a@x","id":5,"description":null,"directories":[1],"ColorUi":{}})");
  ASSERT_TRUE(only.ok()) << only.error();
  EXPECT_EQ(only.value(), (UpdateProfileInput{.name = " Ann ", .email = "a@x"}));

  Result<UpdateProfileInput> all = read_both(
      R"({"name":"n","email":"e","editor":"vim","pullRebase":null,"autocrlf":"input","defaultBranch":"main",)"
      R"("pushDefault":"simple","colorUi":"auto","sshKey":"~/k","signingMode":"gpg","signingKey":"K"})");
  ASSERT_TRUE(all.ok()) << all.error();
  // Positional initialisation ties this check to the order of the struct's members: swapping two
  // text fields there would make it fail.
  EXPECT_EQ(all.value(), (UpdateProfileInput{"n", "e", "vim", std::nullopt, "input", "main", "simple", "auto", "~/k",
                                             "gpg", "K"}));

  // The parser keeps the last of the repeated names before either reader runs.
  Result<UpdateProfileInput> twice = read_both(R"({"name":"first","email":"e","name":"second","pullRebase":true})");
  ASSERT_TRUE(twice.ok());
  EXPECT_EQ(twice.value().name, "second");
  EXPECT_EQ(twice.value().pull_rebase, std::optional<bool>(true));
}

// Two elements are enough, since the remaining fields keep their defaults. With eleven, index 3
// fills pull_rebase and index 10 fills signing_key.
TEST(UpdateProfileInput, ArrayForm) {
  Result<UpdateProfileInput> two = read_both(R"(["n","e"])");
  ASSERT_TRUE(two.ok()) << two.error();
  EXPECT_EQ(two.value(), (UpdateProfileInput{.name = "n", .email = "e"}));
  Result<UpdateProfileInput> eleven = read_both(R"(["n","e","nano",false,"","","","","","ssh","k"])");
  ASSERT_TRUE(eleven.ok()) << eleven.error();
  EXPECT_EQ(eleven.value().pull_rebase, std::optional<bool>(false));
  EXPECT_EQ(eleven.value().signing_key, "k");
}

}  // namespace
}  // namespace ostrel::model
