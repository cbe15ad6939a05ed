// Hostile and malformed calls through the dispatcher and the shell's
// permission table: each is refused with its own text, does no work and
// crashes nothing.

#include <gtest/gtest.h>

#include <future>

#include "app/config/permitted_commands.h"
#include "app/commands/recording_platform.h"
#include "core/json/value.h"
#include "support/temp_home.h"

namespace ostrel::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Hands `args` over without a copy (a deep value's copy would recurse).
commands::CommandOutcome call_moving(AppHandle app, const std::string& name, json args) {
  // dispatch_command answers through a callback; the promise turns that into a plain return value.
  // It lives on this stack frame, which stays valid because get() waits until the callback has
  // delivered the outcome.
  std::promise<commands::CommandOutcome> outcome;
  auto future = outcome.get_future();
  if (!commands::dispatch_command(name, std::move(args), app, [&outcome](commands::CommandOutcome o) { outcome.set_value(std::move(o)); })) {
    // A false return means the callback will not run, so waiting on the future would block
    // forever. The rejection is built here instead.
    return commands::not_found_rejection(name);
  }
  return future.get();
}

// `app` is built from `platform` and `state`, so it has to be declared after both.
struct BadInputTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};

  // Nothing stored, nothing asked of the user, no activation begun.
  void expect_no_work() {
    // Existence is checked rather than content: the fixture stores nothing itself, so even an
    // empty file left behind by a refused call counts as work.
    EXPECT_FALSE(fs::exists(home.data_dir() / "profiles.json"));
    EXPECT_FALSE(fs::exists(home.data_dir() / "settings.json"));
    EXPECT_FALSE(fs::exists(home.git_config()));
    EXPECT_TRUE(platform.open_requests.empty());
    EXPECT_TRUE(platform.save_requests.empty());
    EXPECT_TRUE(platform.folder_requests.empty());
    EXPECT_FALSE(state.is_busy());
  }
};

TEST_F(BadInputTest, WrongTypesAreRefusedBeforeAnyWork) {
  // The prefix names the top-level argument even when the fault lies deeper: a boolean in `name`
  // is still reported under `profile`.
  const std::string profile_args = "invalid args `profile` for command `update_profile`: ";
  const std::string profiles_args = "invalid args `profiles` for command `save_profiles`: ";
  // The rows cover a wrong type for the whole argument, a wrong type in a nested field, and a
  // missing key. Names are matched with their case: "Profile" counts as a missing `profile`, and
  // "Dark" is not the variant `dark`.
  const struct {
    std::string command;
    json args;
    std::string refusal;
  } cases[] = {
      {"update_profile", {{"profile", 5}}, profile_args + "invalid type: integer `5`, expected struct UpdateProfileInput"},
      {"update_profile", {{"profile", {{"name", true}, {"email", "a@x"}}}},
       profile_args + "invalid type: boolean `true`, expected a string"},
      {"update_profile", {{"profile", {{"name", "A"}, {"email", "a@x"}, {"pullRebase", "true"}}}},
       profile_args + "invalid type: string \"true\", expected a boolean"},
      {"update_profile", {{"Profile", {{"name", "A"}, {"email", "a@x"}}}}, "command update_profile missing required key profile"},
      {"save_profiles", {{"profiles", {{"id", "a"}}}}, profiles_args + "invalid type: map, expected a sequence"},
      {"save_profiles", {{"profiles", json::array({{{"id", "a"}, {"name", "A"}, {"email", 1.5}}})}},
       profiles_args + "invalid type: floating point `1.5`, expected a string"},
      {"export_profiles", {{"profiles", "all"}},
       "invalid args `profiles` for command `export_profiles`: invalid type: string \"all\", expected a sequence"},
      {"save_settings", {{"settings", "dark"}},
       "invalid args `settings` for command `save_settings`: invalid type: string \"dark\", expected struct AppSettings"},
      {"save_settings", {{"settings", {{"theme", "Dark"}}}},
       "invalid args `settings` for command `save_settings`: unknown variant `Dark`, expected one of `light`, `dark`, `system`"},
      {"test_ssh_connection", {{"sshKey", 5}, {"host", "github.com"}},
       "invalid args `sshKey` for command `test_ssh_connection`: invalid type: integer `5`, expected a string"},
      {"test_ssh_connection", json::object(), "command test_ssh_connection missing required key sshKey"},
      {"open_external_url", {{"url", nullptr}},
       "invalid args `url` for command `open_external_url`: invalid type: null, expected a string"},
      {"fetch_update_channel", {{"url", json::array()}},
       "invalid args `url` for command `fetch_update_channel`: invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) {
    commands::CommandOutcome outcome = call(app, c.command, c.args);
    EXPECT_FALSE(outcome.ok()) << c.command << " " << c.args.dump();
    // The whole text is compared, so a change of wording in the argument reader has to be repeated
    // in this table.
    EXPECT_EQ(refusal_of(outcome), c.refusal) << c.command << " " << c.args.dump();
  }
  // One check after the loop is enough, since all cases share the same home, platform and state
  // and a trace left by any of them would still be there.
  expect_no_work();
}

TEST_F(BadInputTest, HugeStringsAreRefusedByTheFieldRules) {
  const std::string huge(32u << 20, 'a');  // 32 MiB

  // update_profile reports a broken field rule as a normal answer with `success` false, whereas
  // save_profiles below rejects the call. That is why one is read with answer_of and the other
  // with refusal_of.
  json answer = answer_of(call(app, "update_profile", {{"profile", {{"name", huge}, {"email", "a@x.org"}}}}));
  EXPECT_EQ(answer["success"], false);
  EXPECT_EQ(answer["error"], "Name or email is too long");

  // Each profile has one oversized field and otherwise acceptable ones, so the refusal can be
  // traced to that field. The folder starts with "/" to make its length the thing that is wrong,
  // not its form.
  const struct {
    json profile;
    std::string refusal;
  } saves[] = {
      {{{"id", huge}, {"name", "A"}, {"email", "a@x.org"}}, "Profile id is too long"},
      {{{"id", "a"}, {"name", "A"}, {"email", "a@x.org"}, {"description", huge}}, "Description is too long"},
      {{{"id", "a"}, {"name", "A"}, {"email", "a@x.org"}, {"directories", {"/" + huge}}}, "Folder path is too long"},
  };
  for (const auto& s : saves) {
    EXPECT_EQ(refusal_of(call(app, "save_profiles", {{"profiles", json::array({s.profile})}})), s.refusal);
  }

  // Keys a command does not read are ignored whatever their size.
  EXPECT_EQ(commands::outcome_json(call(app, "get_profiles", {{"padding", huge}})), "[]");
  expect_no_work();
}

// Wraps an empty array `depth` times, so nested_arrays(2) is [[[]]].
json nested_arrays(int depth) {
  // Built by moving, never copying: a brace list would copy (and recurse).
  json value = json::array();
  for (int i = 0; i < depth; ++i) {
    json outer = json::array();
    outer.push_back(std::move(value));
    // `value` was moved from in the line above and gets its new content here, so each level costs
    // the same however deep the value already is.
    value = std::move(outer);
  }
  return value;
}

// The same for objects: nested_objects("a", 2) is {"a":{"a":{}}}. The key is chosen so that the
// outer levels reach a field the command does read.
json nested_objects(const std::string& key, int depth) {
  json value = json::object();
  for (int i = 0; i < depth; ++i) {
    json outer = json::object();
    outer[key] = std::move(value);
    value = std::move(outer);
  }
  return value;
}

TEST_F(BadInputTest, DeepNestingIsRefusedWithoutRecursingIntoIt) {
  // A constant expression, so the lambdas below can use it without a capture; with a capture they
  // would not convert to function pointers.
  constexpr int kDepth = 100000;
  // The texts show how far reading gets. For `update_profile` the outer array stands for the
  // struct and its first element, again an array, is refused as a string. For `save_profiles` that
  // happens one level further in, as the outermost array is the list. In `save_settings` the value
  // of `theme` is a map, whose key "theme" is then taken as the variant name.
  const struct {
    std::string command;
    std::string key;
    // A function rather than a value: the table is const, so a stored value could not be moved out
    // of it and would have to be copied, which recurses.
    json (*value)();
    // Empty for the command that ignores the key and has to answer normally.
    std::string refusal;
  } cases[] = {
      {"update_profile", "profile", [] { return nested_arrays(kDepth); },
       "invalid args `profile` for command `update_profile`: invalid type: sequence, expected a string"},
      {"save_profiles", "profiles", [] { return nested_arrays(kDepth); },
       "invalid args `profiles` for command `save_profiles`: invalid type: sequence, expected a string"},
      {"save_profiles", "profiles",
       [] {
         // Filled with push_back because a brace list would copy the deep object.
         json list = json::array();
         list.push_back(nested_objects("directories", kDepth));
         return list;
       },
       "invalid args `profiles` for command `save_profiles`: invalid type: map, expected a sequence"},
      {"save_settings", "settings", [] { return nested_objects("theme", kDepth); },
       "invalid args `settings` for command `save_settings`: unknown variant `theme`, expected one of `light`, `dark`, `system`"},
      {"get_profiles", "ignored", [] { return nested_arrays(kDepth); }, ""},
  };
  for (const auto& c : cases) {
    json args = json::object();
    args[c.key] = c.value();
    // `args` is moved through to the dispatcher; the failure messages below therefore print just
    // the command, not the arguments.
    commands::CommandOutcome outcome = call_moving(app, c.command, std::move(args));
    if (c.refusal.empty()) {
      EXPECT_EQ(commands::outcome_json(outcome), "[]") << c.command;
    } else {
      EXPECT_EQ(refusal_of(outcome), c.refusal) << c.command;
    }
  }

  // The text reader stops at its nesting limit.
  auto parsed = ostrel::json::parse_json_value(std::string(kDepth, '['));
  // Out of 100000 opening brackets the reader gives up at column 129, so its recursion does not
  // grow with the length of the input.
  ASSERT_FALSE(parsed.ok());
  EXPECT_EQ(parsed.error(), "recursion limit exceeded at line 1 column 129");
  expect_no_work();
}

TEST_F(BadInputTest, UnknownCommandNamesAreNotHandled) {
  // Near misses of a real command: other case, added spaces, a letter less or more. The name with
  // a NUL needs its explicit length of 13, 12 letters plus the NUL; without it the string would
  // end at the NUL and be the valid name.
  const std::string names[] = {"",
                               "Get_profiles",
                               "get_profiles ",
                               " get_profiles",
                               "get_profile",
                               "get_profiless",
                               std::string("get_profiles\0", 13),
                               "restart",
                               "plugin:shell|execute",
                               "get_profiles;rm -rf ~"};
  for (const std::string& name : names) {
    // Checks both halves of the contract call_moving depends on: false is returned and the
    // callback is not run.
    bool answered = false;
    EXPECT_FALSE(commands::dispatch_command(name, json::object(), app, [&](commands::CommandOutcome) { answered = true; })) << name;
    EXPECT_FALSE(answered);
    // The expected text goes through dump() to get the same quoting and escapes as the outcome,
    // which matters for the name containing a NUL.
    EXPECT_EQ(commands::outcome_json(commands::not_found_rejection(name)), json("Command " + name + " not found").dump());
  }
  expect_no_work();
}

TEST(ShellPermissions, OperationsOutsideTheTableAreRefused) {
  const config::PermittedCommands table = config::PermittedCommands::built_in();
  const std::string page = "ostrel://localhost/index.html";
  // The first row is granted, and each later row changes just one of key, window and address, so a
  // wrong result points at the part that was not compared in full. The address with
  // "localhost.evil.example" begins with the same characters as the page's origin, which a prefix
  // comparison would accept.
  const struct {
    std::string key, window, url;
    bool permitted;
  } cases[] = {
      {"plugin:process|exit", "main", page, true},  // a granted operation, for contrast
      {"plugin:shell|execute", "main", page, false},
      {"plugin:shell|open", "main", page, false},
      {"plugin:fs|read_file", "main", page, false},
      {"plugin:fs|write_file", "main", page, false},
      {"plugin:http|fetch", "main", page, false},
      {"plugin:window|close", "main", page, false},
      {"plugin:Process|exit", "main", page, false},
      {"plugin:process|exit ", "main", page, false},
      {std::string("plugin:process|exit\0", 20), "main", page, false},
      {"plugin:process|", "main", page, false},
      {"", "main", page, false},
      {"plugin:process|exit", "other", page, false},
      {"plugin:process|exit", "main2", page, false},
      {"plugin:process|exit", "", page, false},
      {"plugin:process|exit", std::string("main\0x", 6), page, false},
      {"plugin:process|exit", "main", "https://evil.example/", false},
      {"plugin:process|exit", "main", "ostrel://localhost.evil.example/", false},
      {"plugin:process|exit", "main", "ostrel://localhost:8080/", false},
      {"plugin:process|exit", "main", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(config::is_permitted(table, c.key, c.window, c.url), c.permitted) << c.key << " " << c.window << " " << c.url;
  }
}

}  // namespace
}  // namespace ostrel::testing
