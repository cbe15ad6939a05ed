/*
 * Pins the exact JSON text of the answers built from the model types, including member order. What
 * happens to an absent value differs by answer: the profile update leaves the member out, the
 * active profile's match and the settings warning are written as null, and an absent import or
 * export turns the whole answer into null. Code that reads these answers can depend on those
 * differences, so a change to one form should be deliberate.
 */
#include <gtest/gtest.h>

#include "core/model/answers.h"

namespace ostrel::model {
namespace {

TEST(Answers, UpdateProfile) {
  EXPECT_EQ(update_profile_answer_to_json({.success = true, .error = std::nullopt, .warning = std::nullopt}), R"({"success":true})");
  EXPECT_EQ(update_profile_answer_to_json({.success = false, .error = "Another operation is in progress", .warning = std::nullopt}),
            R"({"success":false,"error":"Another operation is in progress"})");
  // Presence decides, not content: an error that is set but empty is still written, while the
  // nullopt ones above disappear.
  EXPECT_EQ(update_profile_answer_to_json({.success = true, .error = "", .warning = "w\"x"}),
            R"({"success":true,"error":"","warning":"w\"x"})");
}

TEST(Answers, ActiveProfile) {
  // Most members are written even when untouched, with empty text, false or null. The progress
  // flag, error flag and message are missing from this first text and appear below once they are
  // set.
  ActiveProfileAnswer a;
  a.name = "Ann";
  a.signing_mode = "off";
  EXPECT_EQ(active_profile_answer_to_json(a),
            R"({"name":"Ann","email":"","editor":"","pullRebase":false,"autocrlf":"","defaultBranch":"",)"
            R"("pushDefault":"","colorUi":"","sshKey":"","signingMode":"off","signingKey":"","matchedProfileId":null})");
  a.pull_rebase = true;
  a.matched_profile_id = "p1";
  a.processing_in_progress = true;
  a.error = true;
  a.message = "Could not retrieve profile information";
  std::string text = active_profile_answer_to_json(a);
  EXPECT_NE(text.find(R"("pullRebase":true,)"), std::string::npos);
  // Taking the rest of the text from matchedProfileId onwards fixes the order of the last members
  // and shows that nothing follows them.
  EXPECT_EQ(text.substr(text.find("\"matchedProfileId\"")),
            R"("matchedProfileId":"p1","processingInProgress":true,"error":true,)"
            R"("message":"Could not retrieve profile information"})");
}

TEST(Answers, ActiveProfileWritesEachValueUnderItsOwnKey) {
  // Each text value is different, so two members written under each other's keys would show up.
  // The mostly empty answer in the previous test could not reveal that.
  const ActiveProfileAnswer a{.name = "n", .email = "e", .editor = "vim", .pull_rebase = true, .autocrlf = "input",
                              .default_branch = "trunk", .push_default = "current", .color_ui = "never",
                              .ssh_key = "/k", .signing_mode = "ssh", .signing_key = "/k.pub"};
  EXPECT_EQ(active_profile_answer_to_json(a),
            R"({"name":"n","email":"e","editor":"vim","pullRebase":true,"autocrlf":"input","defaultBranch":"trunk",)"
            R"("pushDefault":"current","colorUi":"never","sshKey":"/k","signingMode":"ssh","signingKey":"/k.pub",)"
            R"("matchedProfileId":null})");
}

TEST(Answers, SshTestAndSaveSettings) {
  EXPECT_EQ(ssh_test_answer_to_json({true, "Hi\nthere"}), R"({"success":true,"message":"Hi\nthere"})");
  // A default answer carries the default settings in full, and its missing warning is written as
  // null instead of being left out.
  EXPECT_EQ(save_settings_answer_to_json({}),
            R"({"settings":{"theme":"system","launchAtLogin":false,"trayEnabled":true,"runInBackground":true,)"
            R"("globalShortcut":"Ctrl+Alt+Shift+G","showProfileInMenuBar":false},"warning":null})");
  SaveSettingsAnswer warned;
  warned.warning = "a · b";
  std::string text = save_settings_answer_to_json(warned);
  // The last comma is the one before the warning member only as long as the warning text contains
  // no comma itself.
  EXPECT_EQ(text.substr(text.rfind(',')), R"(,"warning":"a · b"})");
}

// Sets the three required texts and one optional member. The optional members left unset must not
// appear in the written profile.
Profile make_profile() {
  Profile p;
  p.id = "a";
  p.name = "b";
  p.email = "c";
  p.pull_rebase = true;
  return p;
}

TEST(Answers, ImportAndExportOrNull) {
  EXPECT_EQ(import_answer_to_json(std::nullopt), "null");
  EXPECT_EQ(export_answer_to_json(std::nullopt), "null");
  ImportAnswer imported{{make_profile()}, "/tmp/p.json"};
  EXPECT_EQ(import_answer_to_json(imported),
            R"({"profiles":[{"id":"a","name":"b","email":"c","pullRebase":true}],"path":"/tmp/p.json"})");
  // An import that found no profiles is still an object with an empty list, distinct from the null
  // of an absent answer.
  EXPECT_EQ(import_answer_to_json(ImportAnswer{{}, "x"}), R"({"profiles":[],"path":"x"})");
  EXPECT_EQ(export_answer_to_json(ExportAnswer{"/home/u/git-profiles-2026-12-17.json"}),
            R"({"path":"/home/u/git-profiles-2026-12-17.json"})");
}

}  // namespace
}  // namespace ostrel::model
