/*
 * Pins the JSON that lists of profiles are written as: indented text, compact text, a member
 * inside a larger object, and a generic value. The text writers emit members in record order,
 * while the generic value yields them in key order, so the expected strings differ between the
 * two. Sparse and fully filled sample profiles show that absent fields are left out and empty ones
 * are kept. The last test feeds the output back through the readers, which ties both directions to
 * the same names and rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/model/profile.h"
#include "golden.h"

namespace ostrel::model {
namespace {

// With just the three required fields set, any other member in the output is an error.
const Profile kAlice{.id = "p1", .name = "Alice", .email = "alice@example.com"};
const Profile kBob{.id = "p2",
                   .name = "Bob",
                   .email = "bob@example.com",
                   .directories = std::vector<std::string>{"~/work", "/srv/repos"}};

// Sets each of the 14 fields, including the present values easiest to mistake for absent ones: an
// empty description, a false pull_rebase and an empty folder list.
Profile full_profile() {
  return Profile{.id = "i",
                 .name = "n",
                 .email = "e",
                 .description = "",
                 .editor = "vim",
                 .pull_rebase = false,
                 .autocrlf = "input",
                 .default_branch = "main",
                 .push_default = "simple",
                 .color_ui = "auto",
                 .ssh_key = "~/.ssh/k",
                 .signing_mode = "ssh",
                 .signing_key = "K",
                 .directories = std::vector<std::string>{}};
}

std::string pretty(const std::vector<Profile>& profiles) {
  std::string out;
  // The second argument is the indent for one level. The writer works on `out`, which is returned
  // once the list is complete.
  json::JsonWriter writer(out, "  ");
  serialize_profiles_pretty(writer, profiles);
  return out;
}

TEST(ProfilesPretty, TwoProfilesGiveTheSixteenLineFile) {
  std::string text = pretty({kAlice, kBob});
  EXPECT_EQ(text, testing::golden("profiles_two.json"));
  // Sixteen lines need fifteen line breaks, because the text ends at the closing bracket without a
  // final newline.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 15);
  // And the file reads back to the same list.
  Result<std::vector<Profile>> back = parse_profiles_json(text);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), (std::vector<Profile>{kAlice, kBob}));
}

TEST(ProfilesPretty, EmptyListAndEmptyFolderList) {
  // An empty array closes on the same line even in indented output, both for the whole list and
  // for a folder list. The folder list is still written, as present but empty.
  EXPECT_EQ(pretty({}), "[]");
  Profile p = kAlice;
  p.directories = std::vector<std::string>{};
  EXPECT_EQ(pretty({p}),
            "[\n  {\n    \"id\": \"p1\",\n    \"name\": \"Alice\",\n    \"email\": \"alice@example.com\",\n"
            "    \"directories\": []\n  }\n]");
}

TEST(ProfilesCompact, MembersInRecordOrderAbsentOnesLeftOut) {
  EXPECT_EQ(profiles_to_json({}), "[]");
  EXPECT_EQ(profiles_to_json({kAlice}), R"([{"id":"p1","name":"Alice","email":"alice@example.com"}])");
  EXPECT_EQ(profiles_to_json({full_profile()}),
            R"([{"id":"i","name":"n","email":"e","description":"","editor":"vim","pullRebase":false,)"
            R"("autocrlf":"input","defaultBranch":"main","pushDefault":"simple","colorUi":"auto",)"
            R"("sshKey":"~/.ssh/k","signingMode":"ssh","signingKey":"K","directories":[]}])");
}

TEST(ProfilesCompact, FieldInsideAnObject) {
  std::string out;
  json::JsonWriter w(out);
  w.begin_object();
  // The field writer adds a key and its array to an object that the caller has already opened. The
  // "path" member that follows shows that the writer is left ready for another member, comma
  // included.
  serialize_profiles_field(w, "profiles", {kAlice});
  w.key("path");
  w.string("/x");
  w.end_object();
  EXPECT_EQ(out, R"({"profiles":[{"id":"p1","name":"Alice","email":"alice@example.com"}],"path":"/x"})");
}

// Order is by key bytes, so "editor" precedes "email" and "signingKey" precedes "signingMode".
TEST(ProfilesValue, MembersComeOutInKeyOrder) {
  json::JsonValue v = profiles_to_value({full_profile(), kAlice});
  EXPECT_EQ(json::json_value_to_compact(v),
            R"([{"autocrlf":"input","colorUi":"auto","defaultBranch":"main","description":"","directories":[],)"
            R"("editor":"vim","email":"e","id":"i","name":"n","pullRebase":false,"pushDefault":"simple",)"
            R"("signingKey":"K","signingMode":"ssh","sshKey":"~/.ssh/k"},)"
            R"({"email":"alice@example.com","id":"p1","name":"Alice"}])");
}

TEST(Profiles, RoundTripThroughEveryForm) {
  Profile odd = full_profile();
  // Covers what needs escaping or must survive untouched: outer spaces, quotes, a backslash, a
  // tab, a control byte and a two-byte UTF-8 letter. The space after \x01 also ends that hex
  // escape.
  odd.name = "  \"quoted\" \\ \t\x01 \xC3\xA9 / ";
  odd.directories = std::vector<std::string>{"C:\\Work\\", "~/a b"};
  const std::vector<Profile> list{odd, kAlice, kBob};

  Result<std::vector<Profile>> from_pretty = parse_profiles_json(pretty(list));
  ASSERT_TRUE(from_pretty.ok()) << from_pretty.error();
  EXPECT_EQ(from_pretty.value(), list);

  Result<std::vector<Profile>> from_compact = parse_profiles_json(profiles_to_json(list));
  ASSERT_TRUE(from_compact.ok()) << from_compact.error();
  EXPECT_EQ(from_compact.value(), list);

  Result<std::vector<Profile>> from_value = profiles_from_value(profiles_to_value(list));
  ASSERT_TRUE(from_value.ok()) << from_value.error();
  EXPECT_EQ(from_value.value(), list);
}

}  // namespace
}  // namespace ostrel::model
