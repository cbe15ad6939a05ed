// Export and import files, and the two pickers.

#include <sys/stat.h>

#include <regex>

#include <gtest/gtest.h>

#include "app/commands/utc_clock.h"
#include "app/commands/recording_platform.h"
#include "support/temp_home.h"

namespace ostrel::commands {
namespace {

using namespace ostrel::testing;
using nlohmann::json;
namespace fs = std::filesystem;

struct FileTest : ::testing::Test {
  TempHome home;
  RecordingPlatform platform;
  AppState state;
  AppHandle app{platform, state};

  void answer_dialog(std::optional<fs::path> path) {
    std::lock_guard<std::mutex> lock(platform.mu);
    platform.dialog_answers.push_back(std::move(path));
  }
  CommandOutcome import_text(const std::string& content) {
    fs::path file = home.home() / "import.json";
    write_file(file, content);
    answer_dialog(file);
    return call(app, "import_profiles_file");
  }
  static json profile(const std::string& id, const std::string& name, const std::string& email) {
    return {{"id", id}, {"name", name}, {"email", email}};
  }
  static json wrap(json profiles) { return {{"version", "1.0"}, {"profiles", std::move(profiles)}}; }
};

json two_profiles() {
  return json::array({{{"id", "a"}, {"name", "Ada"}, {"email", "ada@example.org"}},
                      {{"id", "b"}, {"name", " Bo "}, {"email", "bo@example.org"}, {"description", "Work \"day\" \\ é\x1f"},
                       {"editor", "vim"}, {"pullRebase", false}, {"autocrlf", "input"}, {"defaultBranch", "main"},
                       {"pushDefault", "simple"}, {"colorUi", "auto"}, {"sshKey", "~/.ssh/id"},
                       {"signingMode", "gpg"}, {"signingKey", "ABC"}, {"directories", json::array()}}});
}

TEST_F(FileTest, ExportWritesTheGoldenLayout) {
  fs::path target = home.home() / "out" / "profiles export.json";
  fs::create_directories(target.parent_path());
  answer_dialog(target);
  const std::string today = today_ymd();
  CommandOutcome outcome = call(app, "export_profiles", {{"profiles", two_profiles()}});
  ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
  EXPECT_EQ(answer_of(outcome), (json{{"path", target.string()}}));

  ASSERT_EQ(platform.save_requests.size(), 1u);
  EXPECT_EQ(platform.save_requests[0].title, "Export profiles");
  EXPECT_EQ(platform.save_requests[0].default_name, "git-profiles-" + today + ".json");
  EXPECT_EQ(platform.save_requests[0].starting_folder, home.home());
  ASSERT_EQ(platform.save_requests[0].filters.size(), 1u);
  EXPECT_EQ(platform.save_requests[0].filters[0].name, "JSON");
  EXPECT_EQ(platform.save_requests[0].filters[0].extensions, std::vector<std::string>{"json"});

  std::string written = read_file(target);
  std::smatch date;
  ASSERT_TRUE(std::regex_search(written, date, std::regex("\"exportDate\": \"(\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ)\"")));
  std::string expected = read_file(fs::path(OSTREL_APP_TEST_DIR) / "golden" / "export_two_profiles.json");
  expected.replace(expected.find("DATE"), 4, date[1].str());
  EXPECT_EQ(written, expected);
}

TEST_F(FileTest, ExportRefusalsAndCancel) {
  EXPECT_EQ(refusal_of(call(app, "export_profiles", {{"profiles", json::array()}})), "No profiles to export");
  EXPECT_TRUE(platform.save_requests.empty());  // no dialog for an empty list
  EXPECT_EQ(refusal_of(call(app, "export_profiles", json::object())), "command export_profiles missing required key profiles");

  answer_dialog(std::nullopt);
  EXPECT_EQ(outcome_json(call(app, "export_profiles", {{"profiles", two_profiles()}})), "null");

  fs::path blocked = home.home() / "plain-file";
  write_file(blocked, "x");
  answer_dialog(blocked / "export.json");
  CommandOutcome outcome = call(app, "export_profiles", {{"profiles", two_profiles()}});
  EXPECT_FALSE(outcome.ok());
  EXPECT_FALSE(refusal_of(outcome).empty());
}

TEST_F(FileTest, ExportThenImportRoundTrip) {
  fs::path target = home.home() / "round.json";
  answer_dialog(target);
  ASSERT_TRUE(call(app, "export_profiles", {{"profiles", two_profiles()}}).ok());
  answer_dialog(target);
  CommandOutcome outcome = call(app, "import_profiles_file");
  ASSERT_TRUE(outcome.ok()) << outcome_json(outcome);
  EXPECT_EQ(answer_of(outcome), (json{{"profiles", two_profiles()}, {"path", target.string()}}));
  ASSERT_EQ(platform.open_requests.size(), 1u);
  EXPECT_EQ(platform.open_requests[0].title, "Import profiles");
  EXPECT_EQ(platform.open_requests[0].filters[0].name, "JSON");
  EXPECT_FALSE(fs::exists(home.data_dir() / "profiles.json"));  // nothing stored
}

TEST_F(FileTest, ImportKeepsUsableProfiles) {
  json bogus = profile("p", "Pat", "pat@example.org");
  bogus["pushDefault"] = "bogus";
  struct Case {
    std::string content;
    json profiles;  // the answer's profiles
  };
  const std::vector<Case> cases = {
      {wrap(json::array({profile("s", "   ", "s@example.org"), profile("b", "Bo", "bo@example.org")})).dump(),
       json::array({profile("b", "Bo", "bo@example.org")})},
      {wrap(json::array({bogus})).dump(), json::array({profile("p", "Pat", "pat@example.org")})},
      {R"({"profiles":[{"id":"x","name":"First","name":"Second","email":"e@example.org"}],"version":"9"})",
       json::array({profile("x", "Second", "e@example.org")})},
  };
  for (const auto& c : cases) {
    CommandOutcome outcome = import_text(c.content);
    ASSERT_TRUE(outcome.ok()) << c.content << " -> " << outcome_json(outcome);
    EXPECT_EQ(answer_of(outcome)["profiles"], c.profiles);
  }
}

TEST_F(FileTest, ImportRefusals) {
  json many = json::array();
  for (int i = 0; i < 501; ++i) many.push_back(profile("id" + std::to_string(i), "N", "n@example.org"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"\xEF\xBB\xBF{\"profiles\":[]}", "Invalid JSON: "},
      {"{\"profiles\":", "Invalid JSON: "},
      {"[]", "Invalid profile file format: missing profiles array"},
      {"{\"version\":\"1.0\"}", "Invalid profile file format: missing profiles array"},
      {"{\"profiles\":{}}", "Invalid profiles data: invalid type: map, expected a sequence"},
      {"{\"profiles\":[]}", "No valid profiles found in file"},
      {wrap(json::array({profile("", "A", "a@example.org")})).dump(),
       "No valid profiles found. Profile #1 is missing id, name, or email"},
      {wrap(many).dump(), "Too many profiles in file (max 500)"},
      {"{\"profiles\":[\"\xFF\"]}", "Failed to read file: "},
  };
  for (const auto& [content, refusal] : cases) {
    std::string text = refusal_of(import_text(content));
    EXPECT_TRUE(text.starts_with(refusal)) << refusal << " | " << text;
    if (refusal.ends_with(": ")) {
      EXPECT_GT(text.size(), refusal.size());
    }
  }
  // Two invalid profiles: both messages, joined.
  std::string text = refusal_of(import_text(
      wrap(json::array({profile("a", "Ada", "not-an-address"), profile("b", "", "b@example.org")})).dump()));
  EXPECT_TRUE(text.starts_with("No valid profiles found. Ada \xC2\xB7 not-an-address: ")) << text;
  EXPECT_TRUE(text.ends_with(" \xC2\xB7 Profile #2 is missing id, name, or email")) << text;
}

TEST_F(FileTest, ImportSizeLimit) {
  const std::string body = wrap(json::array({profile("a", "Ada", "ada@example.org")})).dump();
  const size_t limit = 5242880;
  CommandOutcome exact = import_text(body + std::string(limit - body.size(), ' '));
  EXPECT_TRUE(exact.ok()) << outcome_json(exact).substr(0, 200);
  EXPECT_EQ(refusal_of(import_text(body + std::string(limit + 1 - body.size(), ' '))), "Import file is too large (max 5 MB)");

  json many = json::array();
  for (int i = 0; i < 500; ++i) many.push_back(profile("id" + std::to_string(i), "N", "n@example.org"));
  CommandOutcome five_hundred = import_text(wrap(many).dump());
  ASSERT_TRUE(five_hundred.ok());
  EXPECT_EQ(answer_of(five_hundred)["profiles"].size(), 500u);
}

TEST_F(FileTest, ImportRefusesWhatIsNotAPlainFile) {
  fs::path fifo = home.home() / "pipe.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  answer_dialog(fifo);
  EXPECT_EQ(refusal_of(call(app, "import_profiles_file")), "Failed to read file: not a regular file");

  answer_dialog(home.home());
  EXPECT_EQ(refusal_of(call(app, "import_profiles_file")), "Failed to read file: not a regular file");

  answer_dialog(home.home() / "missing.json");
  std::string text = refusal_of(call(app, "import_profiles_file"));
  EXPECT_TRUE(text.starts_with("Failed to read file: ") && text.size() > 21) << text;

  answer_dialog(std::nullopt);
  EXPECT_EQ(outcome_json(call(app, "import_profiles_file")), "null");
}

TEST_F(FileTest, Pickers) {
  answer_dialog(std::nullopt);
  EXPECT_EQ(outcome_json(call(app, "select_directory")), "null");
  answer_dialog(fs::path("/srv/work \"x\"/caf\xC3\xA9\xFF"));
  EXPECT_EQ(answer_of(call(app, "select_directory")), "/srv/work \"x\"/caf\xC3\xA9\xEF\xBF\xBD");
  ASSERT_EQ(platform.folder_requests.size(), 2u);
  EXPECT_EQ(platform.folder_requests[0].title, "Select Folder");

  answer_dialog(home.home() / "key");
  EXPECT_EQ(answer_of(call(app, "select_ssh_key_file")), (home.home() / "key").string());
  fs::create_directories(home.home() / ".ssh");
  answer_dialog(std::nullopt);
  EXPECT_EQ(outcome_json(call(app, "select_ssh_key_file")), "null");
  ASSERT_EQ(platform.open_requests.size(), 2u);
  EXPECT_EQ(platform.open_requests[0].title, "Select SSH Key File");
  EXPECT_TRUE(platform.open_requests[0].filters.empty());
  EXPECT_EQ(platform.open_requests[0].starting_folder, std::nullopt);
  EXPECT_EQ(platform.open_requests[1].starting_folder, home.home() / ".ssh");
}

}  // namespace
}  // namespace ostrel::commands
