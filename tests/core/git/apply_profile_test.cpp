#include "core/git/apply_profile.h"

#include <gtest/gtest.h>

#include "core/git/config_entries.h"
#include "git_fixture.h"

namespace ostrel::git {
namespace {

using testing::git;
using testing::global_config_lines;
using testing::GitStandIn;
using testing::TempHome;
using Lines = std::vector<std::string>;

model::UpdateProfileInput identity(std::string name = "Ada Lovelace", std::string email = "ada@example.org") {
  model::UpdateProfileInput input;
  input.name = std::move(name);
  input.email = std::move(email);
  return input;
}

TEST(ApplyProfileToGit, FullProfileLeavesExactlyItsKeys) {
  TempHome home;
  testing::make_file(home.home() / ".ssh" / "id_work");
  git({"config", "--global", "alias.st", "status"});  // the user's own, untouched
  model::UpdateProfileInput input = identity("  Ada Lovelace ", " ada@example.org\t");
  input.editor = " code ";
  input.pull_rebase = true;
  input.autocrlf = "input";
  input.default_branch = "main";
  input.push_default = "simple";
  input.color_ui = "auto";
  input.ssh_key = "~/.ssh/id_work";
  input.signing_mode = "ssh";
  input.signing_key = "~/.ssh/id_work.pub";

  Status applied = apply_profile_to_git(input);
  ASSERT_TRUE(applied.ok()) << applied.error();
  const std::string key = (home.home() / ".ssh" / "id_work").string();
  EXPECT_EQ(global_config_lines(), (Lines{
                                       "alias.st=status",
                                       "color.ui=auto",
                                       "commit.gpgsign=true",
                                       "core.autocrlf=input",
                                       "core.editor=code --wait",
                                       "core.sshcommand=ssh -i '" + key + "' -o IdentitiesOnly=yes",
                                       "gpg.format=ssh",
                                       "init.defaultbranch=main",
                                       "pull.rebase=true",
                                       "push.default=simple",
                                       "user.email=ada@example.org",
                                       "user.name=Ada Lovelace",
                                       "user.signingkey=" + key + ".pub",
                                   }));
}

TEST(ApplyProfileToGit, RunsTheCommandLinesInTheirFixedOrder) {
  TempHome home;
  GitStandIn recorder;
  ASSERT_TRUE(apply_profile_to_git(identity()).ok());
  EXPECT_EQ(recorder.calls(), (Lines{
                                  "[config][--global][user.name][Ada Lovelace]",
                                  "[config][--global][user.email][ada@example.org]",
                                  "[config][--global][--unset-all][core.editor]",
                                  "[config][--global][--unset-all][push.default]",
                                  "[config][--global][--unset-all][core.sshCommand]",
                              }));

  recorder.clear_calls();
  model::UpdateProfileInput input = identity();
  input.signing_mode = "gpg";
  input.signing_key = "~/ABC";
  input.pull_rebase = false;
  input.color_ui = "never";
  ASSERT_TRUE(apply_profile_to_git(input).ok());
  EXPECT_EQ(recorder.calls(), (Lines{
                                  "[config][--global][user.name][Ada Lovelace]",
                                  "[config][--global][user.email][ada@example.org]",
                                  "[config][--global][--unset-all][core.editor]",
                                  "[config][--global][pull.rebase][false]",
                                  "[config][--global][--unset-all][push.default]",
                                  "[config][--global][color.ui][never]",
                                  "[config][--global][--unset-all][core.sshCommand]",
                                  "[config][--global][user.signingkey][~/ABC]",
                                  "[config][--global][gpg.format][openpgp]",
                                  "[config][--global][commit.gpgsign][true]",
                              }));
}

TEST(ApplyProfileToGit, EmptyValuesUnsetOnlySomeKeys) {
  struct Case {
    const char* name;
    void (*edit)(model::UpdateProfileInput&);
    Lines expected;  // starting from the configuration below
  };
  const Lines before_identity = {"color.ui=always",  "commit.gpgsign=true", "core.autocrlf=true",
                                 "core.editor=nano", "gpg.format=ssh",      "init.defaultbranch=trunk",
                                 "pull.rebase=true", "push.default=current", "user.signingkey=K"};
  const Case cases[] = {
      {"identity only keeps the values that activation leaves alone",
       [](model::UpdateProfileInput&) {},
       {"color.ui=always", "commit.gpgsign=true", "core.autocrlf=true", "gpg.format=ssh", "init.defaultbranch=trunk",
        "pull.rebase=true", "user.email=ada@example.org", "user.name=Ada Lovelace", "user.signingkey=K"}},
      {"signing off unsets the key and format",
       [](model::UpdateProfileInput& in) { in.signing_mode = " off "; },
       {"color.ui=always", "commit.gpgsign=false", "core.autocrlf=true", "init.defaultbranch=trunk", "pull.rebase=true",
        "user.email=ada@example.org", "user.name=Ada Lovelace"}},
      {"editor names map to commands; blank values count as empty",
       [](model::UpdateProfileInput& in) {
         in.editor = "sublime";
         in.autocrlf = "  ";
         in.pull_rebase = false;
       },
       {"color.ui=always", "commit.gpgsign=true", "core.autocrlf=true", "core.editor=subl -n -w", "gpg.format=ssh",
        "init.defaultbranch=trunk", "pull.rebase=false", "user.email=ada@example.org", "user.name=Ada Lovelace",
        "user.signingkey=K"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    for (const std::string& line : before_identity) {
      size_t eq = line.find('=');
      git({"config", "--global", line.substr(0, eq), line.substr(eq + 1)});
    }
    model::UpdateProfileInput input = identity();
    c.edit(input);
    Status applied = apply_profile_to_git(input);
    ASSERT_TRUE(applied.ok()) << applied.error();
    EXPECT_EQ(global_config_lines(), c.expected);
  }
}

TEST(ApplyProfileToGit, KeysWithSeveralValuesAreUnsetWhole) {
  TempHome home;
  for (const char* key : {"core.editor", "push.default", "core.sshCommand", "user.signingkey", "gpg.format"}) {
    git({"config", "--global", "--add", key, "first"});
    git({"config", "--global", "--add", key, "second"});
  }
  model::UpdateProfileInput input = identity();
  input.signing_mode = "off";
  Status applied = apply_profile_to_git(input);
  ASSERT_TRUE(applied.ok()) << applied.error();
  EXPECT_EQ(global_config_lines(), (Lines{"commit.gpgsign=false", "user.email=ada@example.org",
                                          "user.name=Ada Lovelace"}));
}

TEST(ApplyProfileToGit, FieldRuleFailureWritesNothing) {
  struct Case {
    const char* name;
    void (*edit)(model::UpdateProfileInput&);
    const char* error;
  };
  const Case cases[] = {
      {"identity", [](model::UpdateProfileInput& in) { in.email = "no-at-sign"; }, "Invalid email address"},
      {"editor before branch",
       [](model::UpdateProfileInput& in) {
         in.editor = "emacs";
         in.default_branch = "..";
       },
       "Editor must be one of: vim, nano, code, atom, sublime, subl, notepad, notepad++"},
      {"push default before autocrlf",
       [](model::UpdateProfileInput& in) {
         in.push_default = "Simple";
         in.autocrlf = "yes";
       },
       "push.default must be one of: simple, current, upstream, matching, nothing"},
      {"missing key file", [](model::UpdateProfileInput& in) { in.ssh_key = "~/.ssh/nope"; }, "SSH key file does not exist"},
      {"signing last",
       [](model::UpdateProfileInput& in) { in.signing_mode = "ssh"; },
       "A signing key is required when commit signing is on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    GitStandIn recorder;
    model::UpdateProfileInput input = identity();
    c.edit(input);
    Status applied = apply_profile_to_git(input);
    EXPECT_FALSE(applied.ok());
    EXPECT_EQ(applied.error(), c.error);
    EXPECT_EQ(recorder.calls(), Lines{});
  }
}

TEST(ApplyProfileToGit, GitFailureStopsAndKeepsWhatWasWritten) {
  struct Case {
    const char* fail_key;
    const char* error;
    Lines left;
  };
  const Case cases[] = {
      {"user.name", "git config --global user.name failed", {}},
      {"user.email", "Updated user.name but failed to set user.email: git config --global user.email failed",
       {"user.name=Ada Lovelace"}},
      {"push.default", "Identity updated, but advanced settings failed: git config --global push.default failed",
       {"core.editor=vim", "user.email=ada@example.org", "user.name=Ada Lovelace"}},
      {"core.sshCommand", "Identity updated, but advanced settings failed: git config --unset core.sshCommand failed",
       {"color.ui=auto", "core.editor=vim", "push.default=nothing", "user.email=ada@example.org",
        "user.name=Ada Lovelace"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_key);
    TempHome home;
    GitStandIn failing(c.fail_key);
    model::UpdateProfileInput input = identity();
    input.editor = "vim";
    input.push_default = "nothing";
    input.color_ui = "auto";
    Status applied = apply_profile_to_git(input);
    EXPECT_FALSE(applied.ok());
    EXPECT_EQ(applied.error(), c.error);
    EXPECT_EQ(global_config_lines(), c.left);
  }
}

// Only a runner can make git stop starting partway through an activation.
TEST(ApplyProfileToGit, AGitThatStopsStartingMidwayEndsTheRunAtThatCommand) {
  const Lines all = {
      "write git [config][--global][user.name][Ada Lovelace]",
      "write git [config][--global][user.email][ada@example.org]",
      "write git [config][--global][core.editor][vim]",
      "write git [config][--global][--unset-all][push.default]",
      "write git [config][--global][color.ui][auto]",
      "write git [config][--global][--unset-all][core.sshCommand]",
  };
  struct Case {
    size_t fail_at;
    const char* error;
  };
  const Case cases[] = {
      {0, "Failed to run git: Resource temporarily unavailable"},
      {1, "Updated user.name but failed to set user.email: Failed to run git: Resource temporarily unavailable"},
      {3, "Identity updated, but advanced settings failed: Failed to run git: Resource temporarily unavailable"},
      {5, "Identity updated, but advanced settings failed: Failed to run git: Resource temporarily unavailable"},
  };
  TempHome home;
  model::UpdateProfileInput input = identity();
  input.editor = "vim";
  input.color_ui = "auto";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail_at);
    testing::RecordingRunner runner(c.fail_at);
    Status applied = apply_profile_to_git(input, runner);
    EXPECT_FALSE(applied.ok());
    EXPECT_EQ(applied.error(), c.error);
    EXPECT_EQ(runner.calls(), Lines(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.fail_at) + 1));
  }
  testing::RecordingRunner runner;
  EXPECT_TRUE(apply_profile_to_git(input, runner).ok());
  EXPECT_EQ(runner.calls(), all);
}

TEST(ApplyProfileToGit, ReportsAMissingGit) {
  TempHome home;
  testing::NoGitOnPath no_git;
  Status applied = apply_profile_to_git(identity());
  EXPECT_FALSE(applied.ok());
  EXPECT_EQ(applied.error(), "Failed to run git: No such file or directory");
}

TEST(ProfileConfigEntries, SshKeyFailureEndsTheList) {
  TempHome home;
  model::UpdateProfileInput input = identity();
  input.ssh_key = "~/.ssh/gone";
  Result<std::vector<ConfigEntry>> entries = profile_config_entries(input);
  ASSERT_FALSE(entries.ok());
  EXPECT_EQ(entries.error(), "SSH key file does not exist");
}

TEST(UpdateInputFromProfile, CopiesActivationFieldsUntrimmed) {
  model::Profile p;
  p.id = "w";
  p.name = " N ";
  p.email = "e@x";
  p.description = "ignored";
  p.editor = "vim";
  p.signing_mode = "off";
  p.directories = std::vector<std::string>{"/w"};
  model::UpdateProfileInput input = update_input_from_profile(p);
  model::UpdateProfileInput expected;
  expected.name = " N ";
  expected.email = "e@x";
  expected.editor = "vim";
  expected.signing_mode = "off";
  EXPECT_EQ(input, expected);
}

TEST(UpdateInputFromProfile, CarriesEachValueToItsOwnMember) {
  const model::Profile p{.id = "w", .name = "n", .email = "e@x", .description = std::nullopt, .editor = "vim",
                  .pull_rebase = false, .autocrlf = "input", .default_branch = "trunk", .push_default = "current",
                  .color_ui = "never", .ssh_key = "~/.ssh/k", .signing_mode = "ssh", .signing_key = "~/.ssh/k.pub",
                  .directories = std::nullopt};
  EXPECT_EQ(update_input_from_profile(p),
            (model::UpdateProfileInput{.name = "n", .email = "e@x", .editor = "vim", .pull_rebase = false,
                                .autocrlf = "input", .default_branch = "trunk", .push_default = "current",
                                .color_ui = "never", .ssh_key = "~/.ssh/k", .signing_mode = "ssh",
                                .signing_key = "~/.ssh/k.pub"}));
}

TEST(SigningKeyForConfig, ExpandsOnlySshKeysFromHome) {
  TempHome home;
  EXPECT_EQ(signing_key_for_config(" ssh ", " ~/.ssh/id.pub "), (home.home() / ".ssh/id.pub").string());
  EXPECT_EQ(signing_key_for_config("gpg", "~/ABC"), "~/ABC");
  EXPECT_EQ(signing_key_for_config("ssh", "/abs/id.pub"), "/abs/id.pub");
  EXPECT_EQ(signing_key_for_config("ssh", "key::ssh-ed25519 AAAA"), "key::ssh-ed25519 AAAA");
}

}  // namespace
}  // namespace ostrel::git
